// Decryption for display. A private record's title (and its description, when not empty) are
// decrypted; `_decrypted` tells whether that worked, and on failure the fields stay as they were.
// Records that are not private are handed back untouched.

import type { TodoLists } from "@quorvel/domain";
import { decryptField } from "./fernet";

export interface EncryptableRecord {
  privacy?: unknown;
  title?: unknown;
  description?: unknown;
  _decrypted?: boolean;
  [field: string]: unknown;
}

async function decryptRecord<T extends EncryptableRecord>(
  record: T,
  passphrase: string,
  salt: string,
): Promise<T> {
  if (record.privacy !== "private") return record;
  const { title, description } = record;
  try {
    if (typeof title !== "string") throw new Error("A private record without a title");
    const [plainTitle, plainDescription] = await Promise.all([
      decryptField(passphrase, title, salt),
      typeof description === "string" && description !== ""
        ? decryptField(passphrase, description, salt)
        : description,
    ]);
    return { ...record, title: plainTitle, description: plainDescription, _decrypted: true };
  } catch {
    return { ...record, _decrypted: false };
  }
}

/** A task with its subtasks; subtasks are looked at only under a private task, each by its own
 * privacy. */
export async function decryptTodoTree<T extends EncryptableRecord>(
  task: T,
  passphrase: string,
  salt: string,
): Promise<T> {
  const [decrypted, subtasks] = await Promise.all([
    decryptRecord(task, passphrase, salt),
    task.privacy === "private" && Array.isArray(task.subtasks)
      ? Promise.all(
          (task.subtasks as unknown[]).map((subtask) =>
            subtask !== null && typeof subtask === "object"
              ? decryptRecord(subtask as EncryptableRecord, passphrase, salt)
              : subtask,
          ),
        )
      : null,
  ]);
  return subtasks ? { ...decrypted, subtasks } : decrypted;
}

/** Both task lists, every record at once; unchanged without a passphrase and a salt. */
export async function decryptTodoLists(
  lists: TodoLists,
  passphrase: string | null,
  salt: string | null,
): Promise<TodoLists> {
  if (!passphrase || !salt) return lists;
  const [active, completed] = await Promise.all([
    Promise.all(lists.active.map((task) => decryptTodoTree(task, passphrase, salt))),
    Promise.all(lists.completed.map((task) => decryptTodoTree(task, passphrase, salt))),
  ]);
  return { ...lists, active, completed };
}

/** Log items, every record at once; unchanged without a passphrase and a salt. */
export async function decryptLogItems<T extends EncryptableRecord>(
  items: T[],
  passphrase: string | null,
  salt: string | null,
): Promise<T[]> {
  if (!passphrase || !salt) return items;
  return Promise.all(items.map((item) => decryptRecord(item, passphrase, salt)));
}
