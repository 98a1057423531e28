// The answer's shape: each phrase with its text, offsets and a value that is either one moment
// ({type "value", value, grain, values}) or an interval ({type "interval", from, to}, `to`
// exclusive). A moment is written as the local date and time with the zone's offset, so a reader
// that takes only the leading date and time gets the user's own wall clock.

import { isWritableDay, type Moment, type Phrase } from "./phrase.js";
import { offsetOfWallClock } from "./zone.js";

export interface MomentAnswer {
  value: string;
  grain: Moment["grain"];
}

export type ValueAnswer =
  | { type: "value"; value: string; grain: Moment["grain"]; values: MomentAnswer[] }
  | { type: "interval"; from?: MomentAnswer; to?: MomentAnswer };

export interface ResultAnswer {
  body: string;
  start: number;
  end: number;
  value: ValueAnswer;
}

const pad2 = (n: number) => String(n).padStart(2, "0");

function writeOffset(minutes: number): string {
  const sign = minutes < 0 ? "-" : "+";
  const size = Math.abs(minutes);
  return `${sign}${pad2(Math.floor(size / 60))}:${pad2(size % 60)}`;
}

function writeMoment(moment: Moment, timeZone: string): MomentAnswer {
  const { hour, minute, second } = moment.time ?? { hour: 0, minute: 0, second: 0 };
  const offset = offsetOfWallClock({ day: moment.day, hour, minute, second }, timeZone);
  return {
    value: `${moment.day}T${pad2(hour)}:${pad2(minute)}:${pad2(second)}.000${writeOffset(offset)}`,
    grain: moment.grain,
  };
}

function writeValue(phrase: Phrase, timeZone: string): ValueAnswer {
  const value = phrase.value;
  if (value.type === "value") {
    const at = writeMoment(value.at, timeZone);
    return { type: "value", ...at, values: [{ ...at }] };
  }
  return {
    type: "interval",
    ...(value.from ? { from: writeMoment(value.from, timeZone) } : {}),
    ...(value.to ? { to: writeMoment(value.to, timeZone) } : {}),
  };
}

function momentsOf(phrase: Phrase): Moment[] {
  const value = phrase.value;
  if (value.type === "value") return [value.at];
  return [value.from, value.to].filter((moment): moment is Moment => moment !== undefined);
}

/** The phrases in text order; one that overlaps an earlier one, or that reaches a day beyond the
 * four-digit years, is left out. */
export function writeResults(text: string, phrases: Phrase[], timeZone: string): ResultAnswer[] {
  const results: ResultAnswer[] = [];
  let reached = 0;
  for (const phrase of [...phrases].sort((a, b) => a.start - b.start || b.end - a.end)) {
    if (phrase.start < reached || phrase.end <= phrase.start) continue;
    if (!momentsOf(phrase).every((moment) => isWritableDay(moment.day))) continue;
    reached = phrase.end;
    results.push({
      body: text.slice(phrase.start, phrase.end),
      start: phrase.start,
      end: phrase.end,
      value: writeValue(phrase, timeZone),
    });
  }
  return results;
}
