// Reading the date-phrase answer of the service. Only what is needed is read, and an answer that
// cannot be trusted (offsets outside the text, a grain nobody knows, a malformed match) is
// reported as such, so that the task is created with the text as typed.

import { parseDay } from "@quorvel/domain";

export const GRAINS = ["second", "minute", "hour", "day", "week", "month", "quarter", "year"];
export type Grain = (typeof GRAINS)[number];

/** A point of a match: the date and time parts of its timestamp, with no time-zone conversion.
 * `date` is null when the timestamp has another shape. */
export interface MatchPoint {
  date: string | null;
  /** HH:MM:SS */
  time: string | null;
  grain: Grain;
}

export type MatchValue =
  | ({ type: "value" } & MatchPoint)
  | { type: "interval"; from: MatchPoint | null; to: MatchPoint | null };

export interface DateMatch {
  body: string;
  start: number;
  end: number;
  value: MatchValue;
}

/** Thrown inside the reading when the answer cannot be trusted. */
export class UntrustedAnswer extends Error {}

const TIMESTAMP = /^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2}:\d{2})/u;
const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** The leading date and time of a timestamp string; nothing for any other shape or for a day
 * that is not in the calendar. */
export function timestampParts(value: unknown): { date: string; time: string } | null {
  if (typeof value !== "string") return null;
  const match = TIMESTAMP.exec(value);
  const date = parseDay(match?.[1]);
  return match && date ? { date, time: match[2] as string } : null;
}

function readGrain(value: unknown): Grain {
  if (typeof value !== "string" || !GRAINS.includes(value)) {
    throw new UntrustedAnswer(`unknown grain ${String(value)}`);
  }
  return value;
}

function readPoint(raw: Record<string, unknown>): MatchPoint {
  const parts = timestampParts(raw.value);
  return { date: parts?.date ?? null, time: parts?.time ?? null, grain: readGrain(raw.grain) };
}

function readValue(raw: unknown): MatchValue {
  if (!isObject(raw)) throw new UntrustedAnswer("match without a value");
  if (raw.type === "value") {
    // The point may also come as the first entry of `values`.
    const point = "value" in raw || !Array.isArray(raw.values) ? raw : raw.values[0];
    if (!isObject(point)) throw new UntrustedAnswer("value without a point");
    return { type: "value", ...readPoint(point) };
  }
  if (raw.type === "interval") {
    const from = isObject(raw.from) ? readPoint(raw.from) : null;
    const to = isObject(raw.to) ? readPoint(raw.to) : null;
    if (!from && !to) throw new UntrustedAnswer("interval without ends");
    return { type: "interval", from, to };
  }
  throw new UntrustedAnswer(`unknown value type ${String(raw.type)}`);
}

function readMatch(raw: unknown, text: string): DateMatch {
  if (!isObject(raw)) throw new UntrustedAnswer("match is not an object");
  const { body, start, end } = raw;
  if (typeof body !== "string" || body === "") throw new UntrustedAnswer("match without a body");
  if (
    !Number.isInteger(start) ||
    !Number.isInteger(end) ||
    (start as number) < 0 ||
    (end as number) > text.length ||
    (start as number) >= (end as number)
  ) {
    throw new UntrustedAnswer(`offsets ${String(start)}–${String(end)} outside the text`);
  }
  return { body, start: start as number, end: end as number, value: readValue(raw.value) };
}

/** The matches of an answer for `text`; an answer without a result list has none. Throws
 * UntrustedAnswer when any match cannot be trusted. */
export function readMatches(answer: unknown, text: string): DateMatch[] {
  const results = isObject(answer) ? answer.results : undefined;
  if (!Array.isArray(results)) return [];
  return results.map((raw) => readMatch(raw, text));
}
