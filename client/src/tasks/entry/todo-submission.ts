// What submitting the quick-add line in To do mode makes of the typed text: the fields of the new
// task, the people it mentions, whether its date parse is owed, and whether a mention is unresolved.

import type { ParsedEntry } from "./date-parse";
import { owesParse } from "./deferred-parsing";
import { entryFields, unparsedFields, type EntryFields } from "./entry-fields";
import { hasUnresolvedMention, keepPicked, type Person } from "./mentions";

export interface TodoSubmission {
  text: string;
  /** Both the sync state and the browser say online. */
  online: boolean;
  /** The due date chosen in the options, `yyyy-MM-dd`, or null. */
  chosenDueDate: string | null;
  picked: readonly Person[];
  privacy: "normal" | "public" | "private";
}

export interface PreparedTodo {
  fields: EntryFields;
  mentions: number[];
  /** Created offline without a chosen date: remember the id with the text as typed. */
  owesParse: boolean;
  /** Show the unresolved-mention toast once the task is created. */
  unresolvedMention: boolean;
}

/** Whether the text is a task to create at all: not empty and not a command. */
export const isTodoText = (text: string): boolean =>
  text.trim() !== "" && !text.trimStart().startsWith("/");

/** Prepares the new task; null when the text is no task. Online the text is parsed (an error
 * thrown by `parse` escapes, and then nothing is to be created); offline it stays as typed. */
export async function prepareTodo(
  submission: TodoSubmission,
  parse: (text: string) => Promise<ParsedEntry>,
): Promise<PreparedTodo | null> {
  const { text, online, chosenDueDate, privacy } = submission;
  if (!isTodoText(text)) return null;
  const picked = keepPicked(submission.picked, text);
  const fields = online
    ? entryFields(await parse(text), chosenDueDate)
    : unparsedFields(text, chosenDueDate);
  return {
    fields,
    mentions: privacy === "private" ? [] : picked.map((person) => person.id),
    owesParse: owesParse(online, chosenDueDate),
    unresolvedMention: hasUnresolvedMention(
      text,
      picked.map((person) => person.display_name),
    ),
  };
}
