import { describe, expect, it, vi } from "vitest";
import { ANSWERS, NOW, TODAY } from "./date-answers.fixture";
import { guardHashtags, parseEntry, removeBodies, type EntryParseDeps } from "./date-parse";
import { entryFields } from "./entry-fields";
import { loadLanguageIdentifier } from "./language-identifier";

const match = (body: string, text: string, value: unknown) => {
  const start = text.indexOf(body);
  return { body, start, end: start + body.length, value };
};
const value = (date: string, grain: string) => ({
  type: "value",
  value: `${date}T10:30:00`,
  grain,
});
const from = (date: string) => ({ value: `${date}T00:00:00`, grain: "day" });

interface Harness {
  deps: EntryParseDeps;
  parseDate: ReturnType<typeof vi.fn>;
  cleanTitle: ReturnType<typeof vi.fn>;
  log: ReturnType<typeof vi.fn>;
}

/** Dependencies that answer the date request with `answer` (or throw it when it is an Error) and
 * clean titles with `clean` (the title unchanged by default). */
function harness(
  answer: unknown,
  clean: (title: string) => unknown = (title) => ({ title }),
  identified = { language: "en", reliable: true, scores: { en: 0.9 } },
): Harness {
  const parseDate = vi.fn(() =>
    answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer),
  );
  const cleanTitle = vi.fn((title: string) => {
    const cleaned = clean(title);
    return cleaned instanceof Error ? Promise.reject(cleaned) : Promise.resolve(cleaned);
  });
  const log = vi.fn();
  return {
    deps: {
      identify: () => Promise.resolve(identified),
      parseDate,
      cleanTitle,
      now: () => NOW,
      timeZone: () => "Europe/Prague",
      log,
    },
    parseDate,
    cleanTitle,
    log,
  };
}

const undated = { dueDate: null, dueTime: null, rangeStart: null, rangeEnd: null };

describe("the date parsing of a new task, fed with the service's answers", () => {
  it("gives tomorrow 09:00 to a phrase of grain hour, and keeps the hashtag the cleaning dropped", async () => {
    const { text, answer } = ANSWERS.callMom;
    const h = harness(answer, () => ({ title: "Call mom", prompt: "ignored" }));
    const parsed = await parseEntry(`  ${text} `, h.deps);
    expect(h.parseDate).toHaveBeenCalledWith({
      text,
      locale: "en_US",
      reftime: NOW.getTime(),
      tz: "Europe/Prague",
    });
    expect(h.cleanTitle).toHaveBeenCalledWith("call mom #family");
    expect(parsed).toEqual({
      ...undated,
      title: "Call mom #family",
      dueDate: "2026-12-15",
      dueTime: "09:00:00",
      requestFailed: false,
    });
    expect(entryFields(parsed)).toEqual({
      title: "Call mom #family",
      due_date: "2026-12-15",
      due_time: "09:00:00",
      finish_between_start: null,
      finish_between_end: null,
    });
    // A date chosen in the options wins and drops the parsed time.
    expect(entryFields(parsed, "2026-12-20")).toMatchObject({
      due_date: "2026-12-20",
      due_time: null,
    });
  });

  it.each([
    [
      "next week: a week from the returned day",
      ANSWERS.nextWeek,
      "plan trip",
      "2026-12-21",
      "2026-12-27",
    ],
    [
      "from Monday to Friday: the from day to the day before the exclusive to",
      ANSWERS.mondayToFriday,
      "clean the garage",
      "2026-12-21",
      "2026-12-25",
    ],
    [
      "between May 3 and May 10: both values inside the phrase",
      ANSWERS.betweenMay,
      "finish the report",
      "2027-05-03",
      "2027-05-10",
    ],
    [
      "od pondělí do pátku: two Czech intervals",
      ANSWERS.czechRange,
      "školení",
      "2026-12-21",
      "2026-12-25",
    ],
  ])("%s", async (_, { text, answer }, title, rangeStart, rangeEnd) => {
    const parsed = await parseEntry(text, harness(answer).deps);
    expect(parsed).toEqual({ ...undated, title, rangeStart, rangeEnd, requestFailed: false });
  });

  it("combines two results in either order", async () => {
    const { text, answer } = ANSWERS.mondayToFriday;
    const swapped = { results: [...answer.results].reverse() };
    expect(await parseEntry(text, harness(swapped).deps)).toMatchObject({
      rangeStart: "2026-12-21",
      rangeEnd: "2026-12-25",
      title: "clean the garage",
    });
    const between = ANSWERS.betweenMay;
    const reversed = { results: [...between.answer.results].reverse() };
    expect(await parseEntry(between.text, harness(reversed).deps)).toMatchObject({
      rangeStart: "2027-05-03",
      rangeEnd: "2027-05-10",
    });
  });

  it("sends a text that is only a date phrase to the clean-up as it was", async () => {
    const h = harness(ANSWERS.onlyTomorrow.answer);
    const parsed = await parseEntry("tomorrow", h.deps);
    expect(h.cleanTitle).toHaveBeenCalledWith("tomorrow");
    expect(parsed).toMatchObject({ title: "tomorrow", dueDate: "2026-12-15", dueTime: null });
  });

  it("reads a Czech text in the Czech locale, its value given inside `values`", async () => {
    const { text, answer } = ANSWERS.czech;
    const identify = await loadLanguageIdentifier();
    const h = harness(answer);
    h.deps.identify = (sample) => Promise.resolve(identify(sample));
    const parsed = await parseEntry(text, h.deps);
    expect(h.parseDate.mock.calls[0]?.[0]).toMatchObject({ locale: "cs_CZ" });
    expect(parsed).toMatchObject({
      title: "zavolat mámě",
      dueDate: "2026-12-15",
      dueTime: "09:00:00",
    });
  });

  const single = (text: string, body: string, v: unknown) => ({
    text,
    answer: { results: [match(body, text, v)] },
  });
  it.each([
    [
      "a day value: a due date, no time",
      single("pay bills friday", "friday", value("2026-12-18", "day")),
      { dueDate: "2026-12-18" },
    ],
    [
      "a minute value: date and time",
      single("call at 10:30", "at 10:30", value("2026-12-14", "minute")),
      { dueDate: "2026-12-14", dueTime: "10:30:00" },
    ],
    [
      "a month: to the end of that month",
      single("rent next month", "next month", value("2027-02-01", "month")),
      { rangeStart: "2027-02-01", rangeEnd: "2027-02-28" },
    ],
    [
      "a quarter: to the end of the second month after, across the year",
      single("taxes next quarter", "next quarter", value("2026-11-01", "quarter")),
      { rangeStart: "2026-11-01", rangeEnd: "2027-01-31" },
    ],
    [
      "a year: to 31 December",
      single("run a marathon next year", "next year", value("2027-01-01", "year")),
      { rangeStart: "2027-01-01", rangeEnd: "2027-12-31" },
    ],
    [
      "an interval with only its end: from today",
      single("read until Friday", "until Friday", { type: "interval", to: from("2026-12-19") }),
      { rangeStart: TODAY, rangeEnd: "2026-12-18" },
    ],
    [
      "an interval with only its start: no end",
      single("gym from Monday", "from Monday", { type: "interval", from: from("2026-12-21") }),
      { rangeStart: "2026-12-21" },
    ],
  ])("%s", async (_, { text, answer }, dates) => {
    const parsed = await parseEntry(text, harness(answer).deps);
    expect(parsed).toEqual({ ...undated, title: parsed.title, requestFailed: false, ...dates });
    expect(parsed.title).not.toBe(text);
  });

  it.each([
    [
      "two values without a between-phrase: only the first",
      "dentist monday or tuesday",
      ["monday", value("2026-12-21", "day")],
      ["tuesday", value("2026-12-22", "day")],
      { dueDate: "2026-12-21", title: "dentist or tuesday" },
    ],
    [
      "a value before the between-phrase: only the first",
      "May 3 talk between Ann and Bob about May 10",
      ["May 3", value("2027-05-03", "day")],
      ["May 10", value("2027-05-10", "day")],
      { dueDate: "2027-05-03", title: "talk between Ann and Bob about May 10" },
    ],
    [
      "two intervals that both start: only the first",
      "from Monday and from Friday",
      ["from Monday", { type: "interval", from: from("2026-12-21") }],
      ["from Friday", { type: "interval", from: from("2026-12-25") }],
      { rangeStart: "2026-12-21", title: "and from Friday" },
    ],
  ])("%s", async (_, text, first, second, expected) => {
    const answer = {
      results: [
        match(first[0] as string, text, first[1]),
        match(second[0] as string, text, second[1]),
      ],
    };
    expect(await parseEntry(text, harness(answer).deps)).toMatchObject(expected);
  });

  it("uses only the first of three results", async () => {
    const text = "a monday b tuesday c wednesday";
    const results = ["monday", "tuesday", "wednesday"].map((day, i) =>
      match(day, text, value(`2026-12-2${i + 1}`, "day")),
    );
    expect(await parseEntry(text, harness({ results }).deps)).toMatchObject({
      dueDate: "2026-12-21",
      title: "a b tuesday c wednesday",
    });
  });
});

describe("clean-up and the hashtag guard", () => {
  it.each([
    ["the body's first occurrence only", "tomorrow, not tomorrow", ["tomorrow"], ", not tomorrow"],
    ["blanks and line breaks collapse", "a\n tomorrow \t b", ["tomorrow"], "a b"],
    ["nothing left: the text as it was", "  tomorrow ", ["tomorrow"], "  tomorrow "],
    ["a body not in the text changes nothing else", "a  b", ["zzz"], "a b"],
  ])("%s", (_, text, bodies, expected) => {
    expect(removeBodies(text, bodies)).toBe(expected);
  });

  it.each([
    [
      "appends the typed tags the cleaning dropped",
      "Call #Mom about #Trip",
      "Call about #trip",
      "Call about #trip #Mom",
    ],
    ["a text without tags gets none from the cleaning", "call mom", "Call #mom #now", "Call"],
    ["nothing to add", "buy #milk", "Buy #milk", "Buy #milk"],
  ])("%s", (_, typed, cleaned, expected) => {
    expect(guardHashtags(typed, cleaned)).toBe(expected);
  });

  it("goes on with the uncleaned title when the clean-up fails or answers nonsense", async () => {
    const { text, answer } = ANSWERS.callMom;
    for (const clean of [new Error("503"), null, { title: 42 }, { title: "   " }]) {
      const parsed = await parseEntry(text, harness(answer, () => clean).deps);
      expect(parsed).toMatchObject({ title: "call mom #family", dueDate: "2026-12-15" });
    }
  });
});

const LONG = `${"word ".repeat(1999)}tomorrow`; // 10,003 characters

describe("bad input: never throws, never loses the typed text", () => {
  it.each([
    ["no results", "call mom", { results: [] }],
    ["an answer that is no object", "call mom", "<html>oops</html>"],
    ["results that are no list", "call mom", { results: "tomorrow" }],
    [
      "an end past the text",
      "call mom tomorrow",
      { results: [{ body: "tomorrow", start: 9, end: 40, value: value("2026-12-15", "day") }] },
    ],
    [
      "a negative start",
      "call mom tomorrow",
      { results: [{ body: "tomorrow", start: -1, end: 8, value: value("2026-12-15", "day") }] },
    ],
    [
      "offsets that are no whole numbers",
      "call mom tomorrow",
      { results: [{ body: "tomorrow", start: 9.5, end: "17", value: value("2026-12-15", "day") }] },
    ],
    [
      "an unknown grain",
      "call mom tomorrow",
      { results: [match("tomorrow", "call mom tomorrow", value("2026-12-15", "fortnight"))] },
    ],
    [
      "an unknown grain in the second result",
      "from Monday to Friday",
      {
        results: [
          match("from Monday", "from Monday to Friday", {
            type: "interval",
            from: from("2026-12-21"),
          }),
          match("to Friday", "from Monday to Friday", {
            type: "interval",
            to: { value: "2026-12-26T00:00:00", grain: "eon" },
          }),
        ],
      },
    ],
    [
      "an unknown value type",
      "call mom tomorrow",
      { results: [match("tomorrow", "call mom tomorrow", { type: "duration", value: 3 })] },
    ],
    [
      "a timestamp of another shape",
      "call mom tomorrow",
      {
        results: [
          match("tomorrow", "call mom tomorrow", {
            type: "value",
            value: "15/12/2026",
            grain: "day",
          }),
        ],
      },
    ],
    [
      "a day not in the calendar",
      "call mom tomorrow",
      { results: [match("tomorrow", "call mom tomorrow", value("2026-02-30", "day"))] },
    ],
    [
      "a match without a body",
      "call mom tomorrow",
      { results: [{ start: 9, end: 17, value: value("2026-12-15", "day") }] },
    ],
    ["emoji only", "🎉🎂🎈", { results: [] }],
    ["unmatched signs", "call @ mom # tomorrow @", { results: [] }],
  ])("%s: the text as typed, undated, nothing cleaned", async (_, text, answer) => {
    const h = harness(answer);
    const parsed = await parseEntry(text, h.deps);
    expect(parsed).toEqual({ ...undated, title: text, requestFailed: false });
    expect(h.cleanTitle).not.toHaveBeenCalled();
  });

  it("a failed date request: the text as typed, and the failure reported", async () => {
    const h = harness(new TypeError("Failed to fetch"));
    expect(await parseEntry("call mom tomorrow", h.deps)).toEqual({
      ...undated,
      title: "call mom tomorrow",
      requestFailed: true,
    });
    expect(h.log).toHaveBeenCalledWith("Date parsing failed", expect.any(TypeError));
  });

  it("an identifier that fails reads the text as English", async () => {
    const h = harness(ANSWERS.nextWeek.answer);
    h.deps.identify = () => Promise.reject(new Error("chunk failed to load"));
    expect(await parseEntry(ANSWERS.nextWeek.text, h.deps)).toMatchObject({ title: "plan trip" });
    expect(h.parseDate.mock.calls[0]?.[0]).toMatchObject({ locale: "en_US" });
  });

  it.each([
    ["10,000 characters", LONG, "tomorrow", `${"word ".repeat(1999)}`.trim()],
    ["right-to-left text", "להתקשר לאמא מחר #משפחה", "מחר", "להתקשר לאמא #משפחה"],
    [
      "a pasted multi-line block",
      "line one\nline two tomorrow\n\n#tag\n",
      "tomorrow",
      "line one line two #tag",
    ],
    ["emoji around the phrase", "🎉 party tomorrow 🎂", "tomorrow", "🎉 party 🎂"],
  ])("%s, identified for real, with a trusted match", async (_, text, body, title) => {
    const identify = await loadLanguageIdentifier();
    const h = harness({ results: [match(body, text.trim(), value("2026-12-15", "day"))] });
    h.deps.identify = (sample) => Promise.resolve(identify(sample));
    expect(await parseEntry(text, h.deps)).toMatchObject({ title, dueDate: "2026-12-15" });
  });

  it.each([
    ["10,000 characters", LONG],
    ["right-to-left text", "להתקשר לאמא מחר"],
    ["a pasted multi-line block", "line one\nline two\n\n#tag"],
    ["only emoji", "🎉🎂"],
  ])("%s with an answer past the text keeps every character", async (_, text) => {
    const identify = await loadLanguageIdentifier();
    const h = harness({
      results: [{ body: "x", start: 0, end: text.length + 1, value: value("2026-12-15", "day") }],
    });
    h.deps.identify = (sample) => Promise.resolve(identify(sample));
    expect(await parseEntry(text, h.deps)).toMatchObject({ title: text, dueDate: null });
  });
});
