// What a detail change of a task or log item sends, by how its privacy moves. Only `title` and
// `description` of private items are encrypted; `current` is the decrypted record the screen
// holds, so its texts are plain.

import {
  encryptSubtaskTexts,
  encryptText,
  encryptTitleAndDescription,
  plainSubtaskTexts,
} from "./encrypt-records";

export const TODO_KEY_REQUIRED = "Encryption key required to make an item private";
export const LOG_ITEM_KEY_REQUIRED = "Encryption key required to make a log item private";
export const PRIVATE_KEY_REQUIRED = "Encryption key required to change a private item";

type Json = Record<string, unknown>;

export interface DetailPatchInput {
  kind: "todo" | "log_item";
  patch: Json;
  current: Json;
  passphrase: string | null;
  salt: string | null;
}

const subtasksOf = (kind: DetailPatchInput["kind"], current: Json): Json[] =>
  kind === "todo" && Array.isArray(current.subtasks)
    ? (current.subtasks as unknown[]).filter(
        (subtask): subtask is Json => subtask !== null && typeof subtask === "object",
      )
    : [];

export async function encryptedDetailPatch({
  kind,
  patch,
  current,
  passphrase,
  salt,
}: DetailPatchInput): Promise<Json> {
  const wasPrivate = current.privacy === "private";
  const hasPrivacy = "privacy" in patch;
  const subtasks = subtasksOf(kind, current);

  if (hasPrivacy && patch.privacy === "private" && !wasPrivate) {
    if (!passphrase || !salt) {
      throw new Error(kind === "todo" ? TODO_KEY_REQUIRED : LOG_ITEM_KEY_REQUIRED);
    }
    const title =
      typeof patch.title === "string"
        ? patch.title
        : typeof current.title === "string"
          ? current.title
          : "";
    const description = "description" in patch ? patch.description : current.description;
    const [encryptedTitle, encryptedDescription, subtaskUpdates] = await Promise.all([
      encryptText(title, passphrase, salt),
      typeof description === "string" && description !== ""
        ? encryptText(description, passphrase, salt)
        : null,
      subtasks.length > 0 ? encryptSubtaskTexts(subtasks, passphrase, salt) : null,
    ]);
    return {
      ...patch,
      title: encryptedTitle,
      description: encryptedDescription,
      ...(subtaskUpdates ? { subtask_updates: subtaskUpdates } : {}),
    };
  }

  // Without the passphrase a private item's texts can be neither encrypted nor read: a typed text
  // would be stored in plain, and leaving privacy would publish its tokens as its texts.
  const locked = wasPrivate && (!passphrase || !salt);
  const typedText = (field: string) => typeof patch[field] === "string" && patch[field] !== "";
  if (
    locked &&
    ((hasPrivacy && patch.privacy !== "private") || typedText("title") || typedText("description"))
  ) {
    throw new Error(PRIVATE_KEY_REQUIRED);
  }

  if (hasPrivacy && patch.privacy !== "private") {
    if (!wasPrivate || !passphrase || !salt) return patch;
    const result: Json = { ...patch };
    if (!("title" in patch) && typeof current.title === "string") result.title = current.title;
    if (!("description" in patch) && current.description != null) {
      result.description = current.description;
    }
    if (subtasks.length > 0) result.subtask_updates = plainSubtaskTexts(subtasks);
    return result;
  }

  // The privacy stays as it is (a patch that repeats "private" for a private item included).
  if (!wasPrivate || !passphrase || !salt) return patch;
  return encryptTitleAndDescription(patch, passphrase, salt);
}
