// Completing, dismissing and un-completing occurrences of recurring tasks, and the manual order.
// The occurrence arithmetic is the shared domain code the client also runs, so both agree on
// which day comes next. Every change bumps the record's revision and enters the change feed.

import { randomUUID } from "node:crypto";
import { isDeepStrictEqual } from "node:util";
import {
  addDays,
  isRecurringRule,
  nextOpenOccurrence,
  parseDay,
  TODO_DEFAULTS,
  type Day,
} from "@quorvel/domain";
import type { SqliteDatabase } from "./db.js";
import { ApiFailure } from "./errors.js";
import {
  findRecordById,
  findRecordOfAnyOwner,
  insertRecord,
  liveRecords,
  recordView,
  saveRecord,
  type StoredRecord,
} from "./sync-store.js";
import type { JsonObject } from "./users.js";

/** Writes the fields that differ, as one new revision; a change to nothing writes nothing. */
export function update(db: SqliteDatabase, record: StoredRecord, change: JsonObject): StoredRecord {
  const changed = Object.keys(change).filter(
    (field) => !isDeepStrictEqual(record.data[field], change[field]),
  );
  if (changed.length === 0) return record;
  const revision = record.revision + 1;
  const next: StoredRecord = {
    ...record,
    revision,
    data: { ...record.data, ...change },
    fieldRevisions: {
      ...record.fieldRevisions,
      ...Object.fromEntries(changed.map((field) => [field, revision])),
    },
  };
  saveRecord(db, next);
  return next;
}

function tombstone(db: SqliteDatabase, record: StoredRecord, now: string): void {
  const revision = record.revision + 1;
  saveRecord(db, {
    ...record,
    revision,
    deletedAt: now,
    fieldRevisions: { ...record.fieldRevisions, deleted_at: revision },
  });
}

/** The caller's own live task, or 404 for anything else (unknown, deleted, someone else's). */
function ownTodo(db: SqliteDatabase, userId: number, id: number): StoredRecord {
  const record = findRecordById(db, userId, id);
  if (!record || record.entityType !== "todo" || record.deletedAt !== null) {
    throw new ApiFailure(404, "todoNotFound", "todo.error.notFound");
  }
  return record;
}

function template(db: SqliteDatabase, userId: number, id: number): StoredRecord {
  const record = ownTodo(db, userId, id);
  if (record.data.is_recurring_instance === true || !isRecurringRule(record.data.recurrence)) {
    throw new ApiFailure(409, "notRecurring", "todo.error.notRecurring");
  }
  return record;
}

export function checkLocalDate(value: unknown): Day {
  const day = parseDay(value);
  if (day === null) {
    throw new ApiFailure(422, "invalidField", "request.error.invalidField", {
      field: "local_date",
    });
  }
  return day;
}

const ruleOf = (record: StoredRecord) => record.data.recurrence as JsonObject;

const usedUp = (rule: JsonObject) =>
  typeof rule.occurrences_completed === "number" &&
  Number.isInteger(rule.occurrences_completed) &&
  rule.occurrences_completed > 0
    ? rule.occurrences_completed
    : 0;

/**
 * The day after which the rule's next open occurrence lies: its last occurrence, else the day
 * before its start, else the day before `fallback` (a rule without a start date).
 */
function pendingAfter(rule: JsonObject, fallback: Day): Day {
  return parseDay(rule.last_occurrence_date) ?? addDays(parseDay(rule.start_date) ?? fallback, -1);
}

/**
 * `next_occurrence_date` for a rule a device wrote: the first occurrence still open. A rule
 * without a start date is counted from the service's day (it does not know the device's zone).
 */
export function nextOccurrenceOfRule(rule: unknown, now: string): Day | null {
  if (!isRecurringRule(rule)) return null;
  return nextOpenOccurrence(rule, pendingAfter(rule as JsonObject, now.slice(0, 10)));
}

/** The template's fields with its rule moved to a new last occurrence (or none) and count. */
function withLastOccurrence(rule: JsonObject, last: Day | null, used: number, fallback: Day) {
  const { last_occurrence_date: _previous, ...rest } = rule;
  const recurrence: JsonObject = { ...rest, occurrences_completed: used };
  if (last !== null) recurrence.last_occurrence_date = last;
  return {
    recurrence,
    next_occurrence_date: nextOpenOccurrence(recurrence, pendingAfter(recurrence, fallback)),
  };
}

/** Uses up the occurrence for `day`: refuses when the rule has none left. */
function advance(db: SqliteDatabase, record: StoredRecord, day: Day): StoredRecord {
  const rule = ruleOf(record);
  if (nextOpenOccurrence(rule, pendingAfter(rule, day)) === null) {
    throw new ApiFailure(409, "noOccurrenceLeft", "todo.error.noOccurrenceLeft");
  }
  return update(db, record, withLastOccurrence(rule, day, usedUp(rule) + 1, day));
}

/** The template's finished subtasks open again for the next occurrence (dropped ones stay). */
function reopenSubtasks(db: SqliteDatabase, userId: number, templateId: number): void {
  for (const subtask of liveRecords(db, userId, "todo")) {
    if (subtask.data.parent_todo_id !== templateId || subtask.data.is_dropped === true) continue;
    update(db, subtask, { is_completed: false, completed_at: null, completed_by_user_id: null });
  }
}

const INSTANCE_COPIED_FIELDS = [
  "title",
  "description",
  "item_type",
  "icon",
  "privacy",
  "hashtags",
  "coach_id",
  "theme_id",
  "duration_minutes",
] as const;

function createInstance(
  db: SqliteDatabase,
  userId: number,
  record: StoredRecord,
  day: Day,
  now: string,
): StoredRecord {
  const data: JsonObject = {
    ...TODO_DEFAULTS,
    ...Object.fromEntries(INSTANCE_COPIED_FIELDS.map((field) => [field, record.data[field]])),
    is_completed: true,
    completed_at: now,
    position: null,
    is_recurring_instance: true,
    parent_recurring_id: record.id,
    occurrence_date: day,
  };
  return insertRecord(db, {
    userId,
    entityType: "todo",
    clientId: randomUUID(),
    revision: 1,
    data,
    fieldRevisions: Object.fromEntries(Object.keys(data).map((field) => [field, 1])),
    createdAt: now,
    deletedAt: null,
  });
}

/**
 * Whether the occurrence of `day` is used up already: a second device, or a retry whose answer
 * was lost, reached the service first. Such a request changes no count.
 */
function alreadyUsed(record: StoredRecord, day: Day): boolean {
  const last = parseDay(ruleOf(record).last_occurrence_date);
  return last !== null && last >= day;
}

/** Sees each occurrence completed anew, with its template (activity producers listen here). */
export type OccurrenceObserver = (
  instance: StoredRecord,
  template: StoredRecord,
  now: string,
) => void;

export function completeRecurring(
  db: SqliteDatabase,
  userId: number,
  id: number,
  day: Day,
  observe?: OccurrenceObserver,
) {
  return db.transaction(() => {
    const now = new Date().toISOString();
    const record = template(db, userId, id);
    if (alreadyUsed(record, day)) {
      // Completed already: the same instance. Dismissed: completed now, still counted once.
      const existing = liveRecords(db, userId, "todo").find(
        (r) => r.data.parent_recurring_id === record.id && r.data.occurrence_date === day,
      );
      if (existing) return { completed_instance: recordView(existing), todo: recordView(record) };
      const instance = createInstance(db, userId, record, day, now);
      observe?.(instance, record, now);
      return { completed_instance: recordView(instance), todo: recordView(record) };
    }
    const advanced = advance(db, record, day);
    reopenSubtasks(db, userId, record.id);
    const instance = createInstance(db, userId, advanced, day, now);
    observe?.(instance, advanced, now);
    return { completed_instance: recordView(instance), todo: recordView(advanced) };
  })();
}

export function dismissRecurring(db: SqliteDatabase, userId: number, id: number, day: Day) {
  return db.transaction(() => {
    const record = template(db, userId, id);
    if (alreadyUsed(record, day)) return { todo: recordView(record) };
    const advanced = advance(db, record, day);
    reopenSubtasks(db, userId, record.id);
    return { todo: recordView(advanced) };
  })();
}

/** Un-completes an occurrence: the instance (and any subtasks) leave with tombstones, and its
 * template goes back to its latest remaining instance, giving the occurrence back. */
export function deleteRecurringInstance(db: SqliteDatabase, userId: number, id: number) {
  return db.transaction(() => {
    const now = new Date().toISOString();
    const instance = ownTodo(db, userId, id);
    if (instance.data.is_recurring_instance !== true) {
      throw new ApiFailure(409, "notRecurringInstance", "todo.error.notRecurringInstance");
    }
    const todos = liveRecords(db, userId, "todo");
    for (const record of todos) {
      if (record.id === instance.id || record.data.parent_todo_id === instance.id) {
        tombstone(db, record, now);
      }
    }
    const templateId = instance.data.parent_recurring_id;
    const parent = todos.find((record) => record.id === templateId);
    if (!parent || !isRecurringRule(parent.data.recurrence)) return { todo: null };
    const latest = todos
      .filter((r) => r.id !== instance.id && r.data.parent_recurring_id === templateId)
      .map((r) => parseDay(r.data.occurrence_date))
      .filter((day): day is Day => day !== null)
      .sort()
      .at(-1);
    const rule = ruleOf(parent);
    const givenBack = parseDay(instance.data.occurrence_date) ?? now.slice(0, 10);
    const moved = update(
      db,
      parent,
      withLastOccurrence(rule, latest ?? null, Math.max(0, usedUp(rule) - 1), givenBack),
    );
    return { todo: recordView(moved) };
  })();
}

const sharedWith = (record: StoredRecord, userId: number) =>
  Array.isArray(record.data.mentions) &&
  (record.data.mentions as unknown[]).some(
    (mention) =>
      mention !== null && typeof mention === "object" && (mention as JsonObject).id === userId,
  );

/**
 * The manual order: each open task of the caller's, or open task shared with them, named in
 * `ids` gets its index as position (the first index where an id repeats). Other ids are passed
 * over. Answers the owners whose records changed.
 */
export function reorderTodos(db: SqliteDatabase, userId: number, ids: readonly number[]) {
  return db.transaction(() => {
    const owners = new Set<number>();
    const seen = new Set<number>();
    ids.forEach((id, index) => {
      if (seen.has(id)) return;
      seen.add(id);
      const record = findRecordOfAnyOwner(db, id);
      if (!record || record.entityType !== "todo" || record.deletedAt !== null) return;
      if (record.data.is_completed === true || record.data.is_dropped === true) return;
      if (record.userId !== userId && !sharedWith(record, userId)) return;
      if (update(db, record, { position: index }) !== record) owners.add(record.userId);
    });
    return owners;
  })();
}
