// The quick-add line's steppers: minutes in quarter-hour steps (time estimate, time spent) and the
// Log time of day, which snaps to a quarter hour on its first press.

const QUARTER = 15;
const DAY_MINUTES = 24 * 60;

/** The minutes typed into a minutes field: 0 when empty or not a number. */
export function typedMinutes(text: string): number {
  const value = Number.parseInt(text.trim(), 10);
  return Number.isFinite(value) && value > 0 ? value : 0;
}

/** The next value of a minutes field ("" is empty): minus gives the largest quarter hour below
 * the value (empty at 15 or less), plus the smallest one above it. */
export function stepMinutes(text: string, direction: 1 | -1): string {
  const value = typedMinutes(text);
  if (direction > 0) return String(Math.ceil((value + 1) / QUARTER) * QUARTER);
  if (value <= QUARTER) return "";
  const lower = Math.floor((value - 1) / QUARTER) * QUARTER;
  return lower > 0 ? String(lower) : "";
}

/** What is sent as `duration_minutes`: a whole number of at least 1, else null. */
export function durationMinutes(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const value = Number(trimmed);
  return value >= 1 ? value : null;
}

/** Minutes as shown beside a stepper: "45 min" below an hour, "1h 30m" (or "2h") from an hour. */
export function formatMinutes(minutes: number): string {
  if (minutes < 60) return `${minutes} min`;
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  return rest === 0 ? `${hours}h` : `${hours}h ${rest}m`;
}

const pad = (value: number) => String(value).padStart(2, "0");

/** Minutes since midnight as HH:MM. */
export const clockText = (minutes: number): string => {
  const wrapped = ((minutes % DAY_MINUTES) + DAY_MINUTES) % DAY_MINUTES;
  return `${pad(Math.floor(wrapped / 60))}:${pad(wrapped % 60)}`;
};

/** The current local time as HH:MM. */
export const currentClock = (now: Date = new Date()): string =>
  clockText(now.getHours() * 60 + now.getMinutes());

/** HH:MM (or H:MM) as minutes since midnight; null for anything else. */
export function clockMinutes(text: string): number | null {
  const match = /^(\d{1,2}):(\d{2})$/.exec(text.trim());
  if (!match) return null;
  const hours = Number(match[1]);
  const minutes = Number(match[2]);
  return hours < 24 && minutes < 60 ? hours * 60 + minutes : null;
}

/** The Log time after one press: the next or previous quarter hour from the shown time, or from
 * now when none is shown, wrapping around midnight. The first press after a time was typed snaps
 * to a quarter hour; every later press starts from a quarter hour, where snapping is the same as
 * moving by 15 minutes, so one rule serves both. */
export function stepClock(shown: string, direction: 1 | -1, now: Date): string {
  const start = clockMinutes(shown) ?? now.getHours() * 60 + now.getMinutes();
  const next =
    direction > 0
      ? Math.ceil((start + 1) / QUARTER) * QUARTER
      : Math.floor((start - 1) / QUARTER) * QUARTER;
  return clockText(next);
}
