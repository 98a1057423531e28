// The section builder: splits the open tasks into the home screen's sections for day D in three
// passes (past due, today, the rest), after lifting pinned or shared subtasks out of their parents.

import type { Day } from "../days.js";
import {
  isDoneForToday,
  isRecurringPastDue,
  occursOn,
  rulesCheckedOnce,
} from "../recurrence/api.js";
import { taskFilter, type TaskFilters } from "./filters.js";
import { DayContext, TaskOnDay, type RecurrenceRules } from "./predicates.js";
import { dayField, isOpen, type TaskRecord } from "./task.js";

export const SECTION_KEYS = [
  "quorvel",
  "today",
  "shared",
  "bookmarks",
  "later",
  "laterRecurring",
  "someday",
] as const;

/** `quorvel` is the past-due section. */
export type SectionKey = (typeof SECTION_KEYS)[number];

export type Sections<T> = Record<SectionKey, T[]>;

export interface SectionInput<T extends TaskRecord> extends TaskFilters {
  /** The open tasks (own and shared), in display order; each section keeps that order. */
  tasks: readonly T[];
  /** Day D, the device's local date. */
  today: Day;
  /** Today's log items, for `hasLockedPrivateItems`. */
  logItems?: readonly { privacy?: unknown }[];
  /** Whether the encryption key is missing, so private texts cannot be shown. */
  encryptionKeyMissing?: boolean;
}

export interface SectionResult<T> {
  sections: Sections<T>;
  /** Ids of the subtask copies lifted into sections of their own. */
  surfacedSubtaskIds: Set<number>;
  /** The section of every listed task. */
  sectionOf: Map<number, SectionKey>;
  /** Every listed task by id. */
  taskById: Map<number, T>;
  /** A listed task or log item is private while the key is missing (the screen offers "Unlock"). */
  hasLockedPrivateItems: boolean;
}

const isRecord = (value: unknown): value is TaskRecord =>
  typeof value === "object" && value !== null;

const hasMentions = (task: TaskRecord) => Array.isArray(task.mentions) && task.mentions.length > 0;

/** Open subtasks that are pinned or shared with someone, copied out with their parent's title. */
function surfaced<T extends TaskRecord>(tasks: readonly T[]): T[] {
  let present: Set<unknown> | undefined; // built on the first candidate: most lists have none
  const lifted: T[] = [];
  for (const parent of tasks) {
    if (!Array.isArray(parent.subtasks)) continue;
    for (const subtask of parent.subtasks as T[]) {
      if (!isRecord(subtask) || !isOpen(subtask)) continue;
      if (dayField(subtask.pinned_to_today_date) === null && !hasMentions(subtask)) continue;
      present ??= new Set(tasks.map((task) => task.id));
      if (present.has(subtask.id)) continue; // already listed on its own: one section only
      present.add(subtask.id);
      lifted.push({ ...subtask, _surfacedParentTitle: String(parent.title ?? "") });
    }
  }
  return lifted;
}

function restSection(task: TaskRecord, recurring: boolean): SectionKey {
  if (task.sharer_display_name !== undefined) return "shared";
  if (task.item_type === "link" && isOpen(task)) return "bookmarks";
  if (task.someday) return "someday";
  return recurring ? "laterRecurring" : "later";
}

/** Which section a task lands in on D. */
function placeTask(day: TaskOnDay): SectionKey {
  const { pinned, recurring } = day;
  if (!pinned && !day.hidden && day.pastDue) return "quorvel";
  const skipsToday = !pinned && (day.hidden || (recurring && day.doneForToday));
  if (!skipsToday && day.dueToday) return "today";
  return restSection(day.task, recurring);
}

/** The shared recurrence arithmetic. */
export const recurrenceRules: RecurrenceRules = { occursOn, isRecurringPastDue, isDoneForToday };

/** Sections for day D; `given` answers the recurrence questions. By default the shared
 * arithmetic, with each rule checked once for this build (a rebuild asks up to three questions of
 * every recurring task). */
export function buildSections<T extends TaskRecord>(
  input: SectionInput<T>,
  given: RecurrenceRules = recurrenceRules,
): SectionResult<T> {
  const rules = given === recurrenceRules ? rulesCheckedOnce() : given;
  const tasks = input.tasks.filter(isRecord);
  const lifted = surfaced(tasks);
  const sections = Object.fromEntries(SECTION_KEYS.map((key) => [key, [] as T[]])) as Sections<T>;
  const keep = taskFilter(input);
  const onDay = new DayContext(input.today, rules);
  const sectionOf = new Map<number, SectionKey>();
  const taskById = new Map<number, T>();
  let privateListed = false;

  const place = (task: T) => {
    if (keep && !keep(task)) return;
    const key = placeTask(new TaskOnDay(task, onDay));
    sections[key].push(task);
    sectionOf.set(task.id as number, key);
    taskById.set(task.id as number, task);
    if (task.privacy === "private") privateListed = true;
  };
  for (const task of tasks) place(task);
  for (const task of lifted) place(task);

  const keyMissing = input.encryptionKeyMissing === true;
  return {
    sections,
    surfacedSubtaskIds: new Set(lifted.map((task) => task.id as number)),
    sectionOf,
    taskById,
    hasLockedPrivateItems:
      keyMissing &&
      (privateListed || (input.logItems ?? []).some((item) => item?.privacy === "private")),
  };
}
