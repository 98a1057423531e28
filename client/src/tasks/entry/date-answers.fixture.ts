// Answers of POST "/todos/parse-date" as the stand-in service gives them (bodies, offsets, values
// with their zone offset), for the texts the tests type. The reference time is 2026-12-14 (a Monday), 15:00 local time; the timestamps carry a zone offset
// that the client must not apply.

const point = (value: string, grain: string) => ({ value, grain });
const valueOf = (value: string, grain: string) => ({
  type: "value",
  value,
  grain,
  values: [{ type: "value", value, grain }],
});

export const TODAY = "2026-12-14";
export const NOW = new Date(2026, 11, 14, 15, 0, 0);

export const ANSWERS = {
  callMom: {
    text: "call mom tomorrow at 9 #family",
    answer: {
      results: [
        {
          body: "tomorrow at 9",
          start: 9,
          end: 22,
          value: valueOf("2026-12-15T09:00:00.000-08:00", "hour"),
        },
      ],
    },
  },
  nextWeek: {
    text: "plan trip next week",
    answer: {
      results: [
        {
          body: "next week",
          start: 10,
          end: 19,
          value: valueOf("2026-12-21T00:00:00.000Z", "week"),
        },
      ],
    },
  },
  mondayToFriday: {
    text: "clean the garage from Monday to Friday",
    answer: {
      results: [
        {
          body: "from Monday",
          start: 17,
          end: 28,
          value: { type: "interval", from: point("2026-12-21T00:00:00.000+01:00", "day") },
        },
        {
          body: "to Friday",
          start: 29,
          end: 38,
          value: { type: "interval", to: point("2026-12-26T00:00:00.000+01:00", "day") },
        },
      ],
    },
  },
  betweenMay: {
    text: "finish the report between May 3 and May 10",
    answer: {
      results: [
        {
          body: "between May 3",
          start: 18,
          end: 31,
          value: valueOf("2027-05-03T00:00:00.000+02:00", "day"),
        },
        {
          body: "and May 10",
          start: 32,
          end: 42,
          value: valueOf("2027-05-10T00:00:00.000+02:00", "day"),
        },
      ],
    },
  },
  czechRange: {
    text: "školení od pondělí do pátku",
    answer: {
      results: [
        {
          body: "od pondělí",
          start: 8,
          end: 18,
          value: { type: "interval", from: point("2026-12-21T00:00:00.000+01:00", "day") },
        },
        {
          body: "do pátku",
          start: 19,
          end: 27,
          value: { type: "interval", to: point("2026-12-26T00:00:00.000+01:00", "day") },
        },
      ],
    },
  },
  onlyTomorrow: {
    text: "tomorrow",
    answer: {
      results: [
        { body: "tomorrow", start: 0, end: 8, value: valueOf("2026-12-15T00:00:00.000Z", "day") },
      ],
    },
  },
  czech: {
    text: "zavolat mámě zítra v 9",
    answer: {
      results: [
        {
          body: "zítra v 9",
          start: 13,
          end: 22,
          value: { type: "value", values: [point("2026-12-15T09:00:00.000+01:00", "hour")] },
        },
      ],
    },
  },
};
