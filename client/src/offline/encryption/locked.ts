// How screens show a private item while the window has no passphrase.

export const LOCKED_TITLE = "\u2022\u2022\u2022\u2022\u2022";

interface Titled {
  privacy?: unknown;
  title?: unknown;
}

export function isLockedItem(item: Titled | null | undefined, hasKey: boolean): boolean {
  return item?.privacy === "private" && !hasKey;
}

export function lockedTitle(item: Titled, hasKey: boolean): string {
  if (isLockedItem(item, hasKey)) return LOCKED_TITLE;
  return typeof item.title === "string" ? item.title : "";
}
