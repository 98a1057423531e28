// Encryption of the texts a change sends. A value that is already a token of the session's key
// is sent as it is: encrypting it again would bury the text under a second layer that no screen
// unwraps. Anything else (also text that merely starts like a token, or a token of another key)
// is encrypted, so no plain text of a private item is ever sent as if it were a token.

import { encryptField, isOwnToken } from "./fernet";

export interface SubtaskTexts {
  id: unknown;
  title: string;
  description: string | null;
}

/** The text as a token (left alone when it is a token of this key already). */
export async function encryptText(text: string, passphrase: string, salt: string): Promise<string> {
  return (await isOwnToken(passphrase, text, salt)) ? text : encryptField(passphrase, text, salt);
}

/** A copy of the patch with `title` and `description` encrypted where they are text (an empty
 * description stays empty). */
export async function encryptTitleAndDescription<T extends Record<string, unknown>>(
  patch: T,
  passphrase: string,
  salt: string,
): Promise<T> {
  const { title, description } = patch;
  const [encryptedTitle, encryptedDescription] = await Promise.all([
    typeof title === "string" ? encryptText(title, passphrase, salt) : null,
    typeof description === "string" && description !== ""
      ? encryptText(description, passphrase, salt)
      : null,
  ]);
  const result: Record<string, unknown> = { ...patch };
  if (encryptedTitle !== null) result.title = encryptedTitle;
  if (encryptedDescription !== null) result.description = encryptedDescription;
  return result as T;
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

/** Each subtask's texts encrypted: {id, title, description} with an empty description as null. */
export function encryptSubtaskTexts(
  subtasks: readonly Record<string, unknown>[],
  passphrase: string,
  salt: string,
): Promise<SubtaskTexts[]> {
  return Promise.all(
    subtasks.map(async (subtask) => {
      const description = text(subtask.description);
      const [title, encryptedDescription] = await Promise.all([
        encryptText(text(subtask.title), passphrase, salt),
        description === "" ? null : encryptText(description, passphrase, salt),
      ]);
      return { id: subtask.id, title, description: encryptedDescription };
    }),
  );
}

/** Each subtask's plain texts, for an item that stops being private. */
export const plainSubtaskTexts = (subtasks: readonly Record<string, unknown>[]): SubtaskTexts[] =>
  subtasks.map((subtask) => ({
    id: subtask.id,
    title: text(subtask.title),
    description: text(subtask.description) === "" ? null : text(subtask.description),
  }));
