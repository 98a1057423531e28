// Encryption of the texts a change sends. A value that already looks like a token is sent as it
// is: encrypting a token again would bury the text under a second layer that no screen unwraps.

import { encryptField, looksEncrypted } from "./fernet";

export interface SubtaskTexts {
  id: unknown;
  title: string;
  description: string | null;
}

/** The text as a token (left alone when it is one already). */
export const encryptText = (text: string, passphrase: string, salt: string): Promise<string> =>
  looksEncrypted(text) ? Promise.resolve(text) : encryptField(passphrase, text, salt);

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
