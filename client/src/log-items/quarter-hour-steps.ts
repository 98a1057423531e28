// Quarter-hour steps of a number of minutes (the time spent on a log item, a task's estimate):
// minus goes to the largest multiple of 15 below, plus to the smallest one above.

const QUARTER = 15;

/** The next smaller quarter hour, or null ("nothing") from 15 minutes down. */
export function quarterHourDown(minutes: number): number | null {
  if (!(minutes > QUARTER)) return null;
  const down = Math.floor((minutes - 1) / QUARTER) * QUARTER;
  return down > 0 ? down : null;
}

/** The next larger quarter hour. */
export function quarterHourUp(minutes: number): number {
  const from = Number.isFinite(minutes) ? Math.max(0, minutes) : 0;
  return Math.ceil((from + 1) / QUARTER) * QUARTER;
}

/** The number typed in a minutes field: 0 when empty or not a number. */
export function typedMinutes(text: string): number {
  const value = Number(text.trim());
  return text.trim() === "" || !Number.isFinite(value) ? 0 : value;
}

/** "Decrease time spent": the field's next text (empty for nothing). */
export const timeSpentDown = (text: string): string => {
  const down = quarterHourDown(typedMinutes(text));
  return down === null ? "" : String(down);
};

/** "Increase time spent": the field's next text. */
export const timeSpentUp = (text: string): string => String(quarterHourUp(typedMinutes(text)));
