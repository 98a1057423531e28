// The age clock of a task card: how long the task has been waiting (or waited, once finished), as
// two parts such as "2d 05h", with the full text as tooltip. Completed recurring instances show
// how late they were instead. The English texts come with their translation keys for the card.

import {
  daysBetween,
  localDayOfTimestamp,
  localMidnight,
  parseDay,
  parseTimestamp,
  type Todo,
} from "@quorvel/domain";

export type AgeUnit = "year" | "month" | "week" | "day" | "hour" | "minute" | "second";

export interface AgePart {
  unit: AgeUnit;
  count: number;
  /** The count as shown: padded to two digits except a leading week or day count. */
  text: string;
}

/** A text of the clock: its translation key, English default and the value of `{{n}}`. */
export interface ClockText {
  key: string;
  english: string;
  n: string;
}

export type AgeClock =
  | { kind: "age"; parts: [AgePart, AgePart]; short: string; full: string; words: ClockText[] }
  | { kind: "late"; days: number; short: string; full: string; texts: [ClockText, ClockText] };

const SECOND = 1000;
const MINUTE = 60 * SECOND;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
const UNIT_MS: Record<AgeUnit, number> = {
  year: 365.25 * DAY,
  month: 30.44 * DAY,
  week: 7 * DAY,
  day: DAY,
  hour: HOUR,
  minute: MINUTE,
  second: SECOND,
};
const ABBREVIATION: Record<AgeUnit, string> = {
  year: "y",
  month: "mo",
  week: "w",
  day: "d",
  hour: "h",
  minute: "m",
  second: "s",
};
/** The leading unit and the unit that follows it. */
const PAIRS: readonly (readonly [AgeUnit, AgeUnit])[] = [
  ["year", "month"],
  ["month", "day"],
  ["week", "day"],
  ["day", "hour"],
  ["hour", "minute"],
  ["minute", "second"],
];

/** A part as words ("05 hours"), to be joined by ", " for the tooltip. */
function partWords(part: AgePart): ClockText {
  const word = part.count === 1 ? part.unit : `${part.unit}s`;
  return { key: `tasks.ageClock.${word}`, english: `{{n}} ${word}`, n: part.text };
}

const fill = (text: ClockText) => text.english.replace("{{n}}", text.n);

/** The two parts of an elapsed time in milliseconds (negative counts as none). */
export function ageParts(elapsedMs: number): [AgePart, AgePart] {
  const elapsed = Math.max(0, elapsedMs);
  const [lead, next] =
    PAIRS.find(([unit]) => elapsed >= UNIT_MS[unit]) ?? (["minute", "second"] as const);
  const leadCount = Math.floor(elapsed / UNIT_MS[lead]);
  const nextCount = Math.floor((elapsed - leadCount * UNIT_MS[lead]) / UNIT_MS[next]);
  const padded = (n: number) => String(n).padStart(2, "0");
  const leadText = lead === "week" || lead === "day" ? String(leadCount) : padded(leadCount);
  return [
    { unit: lead, count: leadCount, text: leadText },
    { unit: next, count: nextCount, text: padded(nextCount) },
  ];
}

/** When the task started waiting, in milliseconds, or null when nothing tells. */
function startOf(task: Todo): number | null {
  const due = parseDay(task.due_date);
  const created = parseTimestamp(task.created_at);
  if (due !== null) {
    const time =
      typeof task.due_time === "string" ? /^(\d\d):(\d\d)(?::(\d\d))?/.exec(task.due_time) : null;
    const midnight = localMidnight(due);
    if (time) {
      midnight.setHours(Number(time[1]), Number(time[2]), Number(time[3] ?? 0));
      return midnight.getTime();
    }
    // Created on its due day: the wait starts at creation, not hours before it.
    if (created !== null && localDayOfTimestamp(task.created_at) === due) return created;
    return midnight.getTime();
  }
  const occurrence = parseDay(task.occurrence_date);
  if (occurrence !== null) return localMidnight(occurrence).getTime();
  return created;
}

/** When the clock stops: at completion, at dropping ("Won't do" ends the wait too), else now. */
function endOf(task: Todo, now: Date): number {
  const stop = task.is_completed
    ? parseTimestamp(task.completed_at)
    : task.is_dropped
      ? parseTimestamp(task.dropped_at)
      : null;
  return stop ?? now.getTime();
}

function lateness(task: Todo): AgeClock | null {
  const occurrence = parseDay(task.occurrence_date);
  const completedDay = localDayOfTimestamp(task.completed_at);
  if (!task.is_completed || occurrence === null || completedDay === null) return null;
  const days = daysBetween(occurrence, completedDay);
  if (days < 1) return null;
  const n = String(days);
  const texts: [ClockText, ClockText] = [
    { key: "tasks.ageClock.late", english: "{{n}}d late", n },
    days === 1
      ? {
          key: "tasks.ageClock.lateOneDay",
          english: "Completed 1 day after scheduled occurrence",
          n,
        }
      : {
          key: "tasks.ageClock.lateDays",
          english: "Completed {{n}} days after scheduled occurrence",
          n,
        },
  ];
  return { kind: "late", days, short: fill(texts[0]), full: fill(texts[1]), texts };
}

/** The clock of a task at `now`, or null when the card shows none. */
export function ageClock(task: Todo, now: Date): AgeClock | null {
  if (task.is_recurring_instance) return lateness(task);
  const recurringTemplate = typeof task.recurrence === "object" && task.recurrence !== null;
  if (recurringTemplate && !task.is_completed && parseDay(task.due_date) === null) return null;
  const start = startOf(task);
  if (start === null) return null;
  const parts = ageParts(endOf(task, now) - start);
  const words = parts.map(partWords);
  return {
    kind: "age",
    parts,
    short: parts.map((p) => p.text + ABBREVIATION[p.unit]).join(" "),
    full: words.map(fill).join(", "),
    words,
  };
}
