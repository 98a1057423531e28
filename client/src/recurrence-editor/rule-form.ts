// The rule editor's inputs and the rule they make. The inputs start from the task's rule (or the
// defaults); the rule built from them is null while it cannot be saved (no repeat chosen, or an end
// date asked for but not picked).

import {
  daysInMonth,
  parseDay,
  type Day,
  type Ordinal,
  type RecurrenceRule,
  type WeekdayTerm,
} from "@quorvel/domain";

export type RepeatType = "none" | "daily" | "weekly" | "monthly" | "yearly";
export type EndType = "never" | "after_occurrences" | "by_date";

export const ORDINAL_OPTIONS: readonly Ordinal[] = ["first", "second", "third", "fourth", "last"];
export const WEEKDAY_OPTIONS: readonly WeekdayTerm[] = [
  "monday",
  "tuesday",
  "wednesday",
  "thursday",
  "friday",
  "saturday",
  "sunday",
  "day",
  "weekday",
  "weekend_day",
];

export interface RuleForm {
  type: RepeatType;
  interval: number;
  /** Empty means today. */
  startDate: Day | "";
  weeklyDays: number[];
  monthlyType: "day_of_month" | "relative";
  monthlyDay: number;
  monthlyOrdinal: Ordinal;
  monthlyWeekday: WeekdayTerm;
  yearlyType: "absolute" | "relative";
  yearlyMonth: number;
  yearlyDay: number;
  yearlyOrdinal: Ordinal;
  yearlyWeekday: WeekdayTerm;
  endType: EndType;
  endAfter: number;
  endDate: Day | null;
}

export const DEFAULT_FORM: RuleForm = {
  type: "none",
  interval: 1,
  startDate: "",
  weeklyDays: [1],
  monthlyType: "day_of_month",
  monthlyDay: 1,
  monthlyOrdinal: "first",
  monthlyWeekday: "monday",
  yearlyType: "absolute",
  yearlyMonth: 1,
  yearlyDay: 1,
  yearlyOrdinal: "first",
  yearlyWeekday: "monday",
  endType: "never",
  endAfter: 10,
  endDate: null,
};

const TYPES: readonly RepeatType[] = ["daily", "weekly", "monthly", "yearly"];

/** A whole number within bounds, or the fallback for anything else. */
export function wholeIn(value: unknown, min: number, max: number, fallback: number): number {
  const n = typeof value === "string" && value.trim() !== "" ? Number(value) : value;
  if (typeof n !== "number" || !Number.isFinite(n)) return fallback;
  return Math.min(max, Math.max(min, Math.trunc(n)));
}

const pick = <T extends string>(options: readonly T[], value: unknown, fallback: T): T =>
  options.find((option) => option === value) ?? fallback;

/** The longest day of a month in any year (29 for February). */
export const longestDay = (month: number): number => daysInMonth(2024, month);

/** The inputs for a stored rule (unusable fields take the defaults); the defaults without one. */
export function formFromRule(rule: RecurrenceRule | null | undefined): RuleForm {
  if (!rule || typeof rule !== "object") return { ...DEFAULT_FORM };
  const d = DEFAULT_FORM;
  const type = pick(TYPES, rule.type, "none");
  const days = Array.isArray(rule.weekly_days)
    ? [...new Set(rule.weekly_days.filter((n) => Number.isInteger(n) && n >= 0 && n <= 6))]
    : [];
  const yearlyMonth = wholeIn(rule.yearly_month, 1, 12, d.yearlyMonth);
  return {
    type,
    interval: wholeIn(rule.interval, 1, 365, d.interval),
    startDate: parseDay(rule.start_date) ?? "",
    weeklyDays: days.length > 0 ? days.sort((a, b) => a - b) : d.weeklyDays,
    monthlyType: rule.monthly_type === "relative" ? "relative" : "day_of_month",
    monthlyDay: wholeIn(rule.monthly_day, 1, 31, d.monthlyDay),
    monthlyOrdinal: pick(ORDINAL_OPTIONS, rule.monthly_ordinal, d.monthlyOrdinal),
    monthlyWeekday: pick(WEEKDAY_OPTIONS, rule.monthly_weekday, d.monthlyWeekday),
    yearlyType: rule.yearly_type === "relative" ? "relative" : "absolute",
    yearlyMonth,
    yearlyDay: wholeIn(rule.yearly_day, 1, longestDay(yearlyMonth), d.yearlyDay),
    yearlyOrdinal: pick(ORDINAL_OPTIONS, rule.yearly_ordinal, d.yearlyOrdinal),
    yearlyWeekday: pick(WEEKDAY_OPTIONS, rule.yearly_weekday, d.yearlyWeekday),
    endType: pick(["never", "after_occurrences", "by_date"] as const, rule.end_type, "never"),
    endAfter: wholeIn(rule.end_after_occurrences, 1, 999, d.endAfter),
    endDate: parseDay(rule.end_by_date),
  };
}

/** The rule the inputs make, or null for no repeat or a missing end date. */
export function buildRule(form: RuleForm, today: Day): RecurrenceRule | null {
  if (form.type === "none") return null;
  if (form.endType === "by_date" && !form.endDate) return null;
  const rule: RecurrenceRule = {
    type: form.type,
    interval: wholeIn(form.interval, 1, 365, 1),
    end_type: form.endType,
    start_date: form.startDate || today,
  };
  if (form.endType === "after_occurrences") {
    rule.end_after_occurrences = wholeIn(form.endAfter, 1, 999, DEFAULT_FORM.endAfter);
  }
  if (form.endType === "by_date") rule.end_by_date = form.endDate;
  if (form.type === "weekly") {
    const days = [...new Set(form.weeklyDays)].sort((a, b) => a - b);
    rule.weekly_days = days.length > 0 ? days : [1];
  } else if (form.type === "monthly") {
    rule.monthly_type = form.monthlyType;
    if (form.monthlyType === "day_of_month") {
      rule.monthly_day = wholeIn(form.monthlyDay, 1, 31, 1);
    } else {
      rule.monthly_ordinal = form.monthlyOrdinal;
      rule.monthly_weekday = form.monthlyWeekday;
    }
  } else if (form.type === "yearly") {
    const month = wholeIn(form.yearlyMonth, 1, 12, 1);
    rule.yearly_type = form.yearlyType;
    rule.yearly_month = month;
    if (form.yearlyType === "absolute") {
      rule.yearly_day = wholeIn(form.yearlyDay, 1, longestDay(month), 1);
    } else {
      rule.yearly_ordinal = form.yearlyOrdinal;
      rule.yearly_weekday = form.yearlyWeekday;
    }
  }
  return rule;
}

/** The serialised rule the editor compares to decide whether it changed. */
export const serializeRule = (rule: RecurrenceRule | null): string => JSON.stringify(rule);

/** A weekday button pressed: added, or removed unless it is the last one; kept sorted. */
export function toggleWeekday(days: readonly number[], day: number): number[] {
  if (days.includes(day)) {
    return days.length > 1 ? days.filter((d) => d !== day) : [...days];
  }
  return [...days, day].sort((a, b) => a - b);
}
