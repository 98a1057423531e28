// The line an activity event reads as: its title key translated with its arguments, where `when`
// becomes "today", "yesterday" or "on {date}"; a friend's summary reads "{actor} has: {summary}"
// or "{actor} is planning: {summary}".

import { dayParts, parseDay } from "@quorvel/domain";
import type { ActivityEvent } from "./events";

export type Translate = (key: string, fallback: string, values?: Record<string, unknown>) => string;

/** The English text of each title key, beside the key as everywhere else. */
export const EVENT_TITLES: Record<string, string> = {
  "activityLog.event.comment": "{{actor}} commented on “{{todo}}”",
  "activityLog.event.friendFinishedMine": "{{actor}} finished your todo “{{todo}}” {{when}}",
  "activityLog.event.friendFinishedShared": "{{actor}} finished “{{todo}}” {{when}}",
  "activityLog.event.reportComments": "New comments on “{{report}}”: {{count}}",
  "activityLog.event.reportReactions": "{{actor}} reacted {{emoji}} to “{{report}}”",
  "activityLog.event.reportViews": "Views of “{{report}}” {{when}}: {{count}}",
  "activityLog.event.profileViews": "Visits to your profile {{when}}: {{count}}",
  "activityLog.event.friendAggregateFinished": "{{actor}} finished todos {{when}}: {{count}}",
  "activityLog.event.friendAggregateCreated": "{{actor}} added todos {{when}}: {{count}}",
  "activityLog.event.friendPublicItem_created": "{{actor}} is planning “{{todo}}”",
  "activityLog.event.friendPublicItem_finished": "{{actor}} finished “{{todo}}”",
  "activityLog.event.friendFinishedSummary": "{{actor}} has finished: {{summary}}",
  "activityLog.event.friendCreatedSummary": "{{actor}} is planning: {{summary}}",
};

const text = (value: unknown): string =>
  typeof value === "string" ? value : typeof value === "number" ? String(value) : "";

/** "Jun 3", or "Jun 3, 2025" outside the current year. */
export function shortDate(day: string, language: string, now: Date): string {
  const parsed = parseDay(day);
  if (parsed === null) return day;
  const { year, month, day: date } = dayParts(parsed);
  const options: Intl.DateTimeFormatOptions = { month: "short", day: "numeric" };
  if (year !== now.getFullYear()) options.year = "numeric";
  return new Intl.DateTimeFormat(language, options).format(new Date(year, month - 1, date, 12));
}

function whenText(args: Record<string, unknown>, t: Translate, language: string, now: Date) {
  switch (args.when) {
    case "today":
      return t("activityLog.event.when.today", "today");
    case "yesterday":
      return t("activityLog.event.when.yesterday", "yesterday");
    case "date":
      return t("activityLog.event.when.date", "on {{date}}", {
        date: shortDate(text(args.date), language, now),
      });
    default:
      return "";
  }
}

export function eventText(
  event: ActivityEvent,
  t: Translate,
  language: string,
  now = new Date(),
): string {
  const args = event.title_args ?? {};
  const actor = text(args.actor) || text(event.actor?.display_name);
  const summary = text(args.summary).trim();
  if (summary && actor) {
    const prefix =
      event.type === "friend_finished_summary"
        ? t("activityLog.event.finishedPrefix", "{{actor}} has", { actor })
        : t("activityLog.event.createdPrefix", "{{actor}} is planning", { actor });
    return `${prefix}: ${summary}`;
  }
  const key = event.title_key ?? "";
  const fallback = text(args.todo) || text(args.report) || actor;
  const english = EVENT_TITLES[key];
  if (!english) return fallback;
  const values: Record<string, string> = {};
  for (const [name, value] of Object.entries(args)) values[name] = text(value);
  values.actor = actor;
  values.when = whenText(args, t, language, now);
  // A missing `when` (or actor) leaves no stray blank.
  return t(key, english, values).trim();
}
