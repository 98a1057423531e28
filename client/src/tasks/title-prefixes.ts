// What stands before a task's title in a row or a card: who shared it, or the parent of a
// surfaced subtask; names are cut by characters, so an emoji is never split in half.

export const SHARER_NAME_LENGTH = 12;
const PARENT_TITLE_LENGTH = 10;

const cut = (text: string, length: number) => [...text].slice(0, length).join("");

/** The title prefix of a shared task: the sharer's name cut to 12 characters, "…" and "›". */
export const sharerPrefix = (name: string): string => `${cut(name, SHARER_NAME_LENGTH)}… › `;

/** The surfaced subtask's parent prefix: its title cut to 10 characters, "…" and "›". */
export const parentPrefix = (parentTitle: string): string =>
  `${cut(parentTitle, PARENT_TITLE_LENGTH)}… › `;
