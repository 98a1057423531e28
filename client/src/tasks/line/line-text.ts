// Edits the line's buttons make to its text.

/** What the search button puts into the line. */
export const SEARCH_COMMAND = "/search:";

/** The text with `inserted` put in place of the selection, and the caret just after it. */
export function insertAtCaret(
  text: string,
  selectionStart: number | null,
  selectionEnd: number | null,
  inserted: string,
): { text: string; caret: number } {
  const start = Math.min(Math.max(selectionStart ?? text.length, 0), text.length);
  const end = Math.min(Math.max(selectionEnd ?? start, start), text.length);
  return {
    text: text.slice(0, start) + inserted + text.slice(end),
    caret: start + inserted.length,
  };
}
