// A rule in words, as message descriptors: a translation key, the English text beside it and its
// values, which may be descriptors themselves (a list is joined with ", "). The client renders
// them through its catalogues; `formatMessage` renders the English text without them.

import { dayParts, weekdayOf } from "../days.js";
import {
  type NormalRule,
  ORDINALS,
  type RelativeTerm,
  WEEKDAY_TERMS,
  normalizeRule,
} from "./normalize.js";

export type MessageValue = string | number | MessageDescriptor | MessageDescriptor[];

export interface MessageDescriptor {
  key: string;
  /** The English text, with `{{name}}` where a value goes. */
  defaultValue: string;
  values?: Record<string, MessageValue>;
}

const WEEKDAY_SHORT = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
const MONTHS = [
  "January",
  "February",
  "March",
  "April",
  "May",
  "June",
  "July",
  "August",
  "September",
  "October",
  "November",
  "December",
];

const message = (
  key: string,
  defaultValue: string,
  values?: Record<string, MessageValue>,
): MessageDescriptor => (values ? { key, defaultValue, values } : { key, defaultValue });

const weekdayShort = (d: number) =>
  message(`recurrence.weekdayShort.${d}`, WEEKDAY_SHORT[d] ?? "Sun");
const monthName = (m: number) => message(`recurrence.monthName.${m}`, MONTHS[m - 1] ?? "January");
const monthShort = (m: number) =>
  message(`recurrence.monthShort.${m}`, (MONTHS[m - 1] ?? "January").slice(0, 3));
// Ordinals and weekday terms are shown as they are stored ("last weekend_day").
const ordinalWord = (o: RelativeTerm["ordinal"]) => message(`recurrence.ordinal.${o}`, o);
const weekdayTermWord = (w: RelativeTerm["weekday"]) => message(`recurrence.weekdayTerm.${w}`, w);
const relativeWords = (ordinal: unknown, weekday: unknown) => ({
  ordinal: ordinalWord(ORDINALS.find((o) => o === ordinal) ?? "first"),
  weekday: weekdayTermWord(WEEKDAY_TERMS.find((w) => w === weekday) ?? "day"),
});

function mainPart(rule: NormalRule, raw: Record<string, unknown>): MessageDescriptor {
  const n = rule.interval;
  const every = n !== 1;
  const k = (name: string) => `recurrence.describe.${name}`;
  switch (rule.type) {
    case "daily":
      return every
        ? message(k("everyNDays"), "Every {{n}} days", { n })
        : message(k("daily"), "Daily");
    case "weekly": {
      // Without listed days the rule repeats on its start's weekday.
      const listed =
        rule.weeklyDays.length > 0 ? rule.weeklyDays : [rule.start ? weekdayOf(rule.start) : 1];
      const days = listed.map(weekdayShort);
      return every
        ? message(k("everyNWeeks"), "Every {{n}} weeks on {{days}}", { n, days })
        : message(k("weekly"), "Weekly on {{days}}", { days });
    }
    case "monthly": {
      if (raw.monthly_type === "relative") {
        const values = { n, ...relativeWords(raw.monthly_ordinal, raw.monthly_weekday) };
        return every
          ? message(
              k("everyNMonthsRelative"),
              "Every {{n}} months on the {{ordinal}} {{weekday}}",
              values,
            )
          : message(k("monthlyRelative"), "Monthly on the {{ordinal}} {{weekday}}", values);
      }
      const d = rule.monthly?.kind === "day" ? rule.monthly.day : 1;
      return every
        ? message(k("everyNMonthsOnDay"), "Every {{n}} months on day {{d}}", { n, d })
        : message(k("monthlyOnDay"), "Monthly on day {{d}}", { d });
    }
    case "yearly": {
      const month = monthName(rule.yearlyMonth ?? 1);
      if (raw.yearly_type === "relative") {
        const values = { n, month, ...relativeWords(raw.yearly_ordinal, raw.yearly_weekday) };
        return every
          ? message(
              k("everyNYearsRelative"),
              "Every {{n}} years on the {{ordinal}} {{weekday}} of {{month}}",
              values,
            )
          : message(
              k("yearlyRelative"),
              "Yearly on the {{ordinal}} {{weekday}} of {{month}}",
              values,
            );
      }
      const d = rule.yearly?.kind === "absolute" ? rule.yearly.day : 1;
      return every
        ? message(k("everyNYears"), "Every {{n}} years on {{month}} {{d}}", { n, month, d })
        : message(k("yearly"), "Yearly on {{month}} {{d}}", { month, d });
    }
  }
}

/**
 * The rule in words: the pattern, then ", {n} times" or ", until {date}". Null for a rule that
 * does not recur (unknown type, unusable interval).
 */
export function describeRecurrence(rule: unknown): MessageDescriptor[] | null {
  const r = normalizeRule(rule);
  if (!r) return null;
  const parts = [mainPart(r, rule as Record<string, unknown>)];
  if (r.endAfter !== null) {
    parts.push(message("recurrence.describe.times", ", {{n}} times", { n: r.endAfter }));
  } else if (r.endBy !== null) {
    const { year, month, day } = dayParts(r.endBy);
    const date = message("recurrence.describe.date", "{{month}} {{day}}, {{year}}", {
      month: monthShort(month),
      day,
      year,
    });
    parts.push(message("recurrence.describe.until", ", until {{date}}", { date }));
  }
  return parts;
}

/** A descriptor rendered with its English texts. */
export function formatMessage(value: MessageValue): string {
  if (typeof value === "string") return value;
  if (typeof value === "number") return String(value);
  if (Array.isArray(value)) return value.map(formatMessage).join(", ");
  return value.defaultValue.replace(/\{\{(\w+)\}\}/g, (whole, name: string) => {
    const inner = value.values?.[name];
    return inner === undefined ? whole : formatMessage(inner);
  });
}

/** The English description, e.g. "Every 2 weeks on Mon, Thu, 5 times". */
export function describeRecurrenceInEnglish(rule: unknown): string | null {
  const parts = describeRecurrence(rule);
  return parts ? parts.map(formatMessage).join("") : null;
}
