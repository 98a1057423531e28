// The date fields and title a new task gets from its parsed text and the line's options.

import type { ParsedEntry } from "./date-parse";

export interface EntryFields {
  title: string;
  due_date: string | null;
  due_time: string | null;
  finish_between_start: string | null;
  finish_between_end: string | null;
}

/** A due date chosen in the options wins over the parsed one and drops the parsed time. */
export function entryFields(parsed: ParsedEntry, chosenDueDate: string | null = null): EntryFields {
  return {
    title: parsed.title,
    due_date: chosenDueDate || parsed.dueDate,
    due_time: chosenDueDate ? null : parsed.dueTime,
    finish_between_start: parsed.rangeStart,
    finish_between_end: parsed.rangeEnd,
  };
}

/** The fields of a task created without parsing (offline): the text as typed, undated. */
export function unparsedFields(typed: string, chosenDueDate: string | null = null): EntryFields {
  return {
    title: typed.trim(),
    due_date: chosenDueDate || null,
    due_time: null,
    finish_between_start: null,
    finish_between_end: null,
  };
}
