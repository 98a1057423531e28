// Days as the stream's rails write them, in the interface's language.

import { localMidnight, type Day } from "@quorvel/domain";

const formatters = new Map<string, Intl.DateTimeFormat>();

function formatter(language: string, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const id = `${language}|${JSON.stringify(options)}`;
  let found = formatters.get(id);
  if (!found) {
    found = new Intl.DateTimeFormat(language, options);
    formatters.set(id, found);
  }
  return found;
}

/** "Mon" */
export const shortWeekday = (day: Day, language: string) =>
  formatter(language, { weekday: "short" }).format(localMidnight(day));

/** "Monday" */
export const weekdayName = (day: Day, language: string) =>
  formatter(language, { weekday: "long" }).format(localMidnight(day));

/** "Dec 14" */
export const monthAndDay = (day: Day, language: string) =>
  formatter(language, { month: "short", day: "numeric" }).format(localMidnight(day));
