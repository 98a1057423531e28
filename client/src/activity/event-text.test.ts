import { readFileSync } from "node:fs";
import { createInstance } from "i18next";
import { describe, expect, it } from "vitest";
import { EVENT_TITLES, eventText, type Translate } from "./event-text";
import type { ActivityEvent } from "./events";

function translator(language: "en" | "cs"): Translate {
  const url = new URL(`../../public/locales/${language}/common.json`, import.meta.url);
  const i18n = createInstance();
  void i18n.init({
    lng: language,
    initAsync: false,
    resources: { [language]: { common: JSON.parse(readFileSync(url, "utf8")) } },
    defaultNS: "common",
    interpolation: { escapeValue: false },
  });
  return (key, fallback, values) => i18n.t(key, { defaultValue: fallback, ...values });
}

const NOW = new Date(2026, 5, 10, 12, 0);
const event = (fields: Partial<ActivityEvent>): ActivityEvent => ({ id: 1, type: "x", ...fields });

describe("eventText", () => {
  const en = translator("en");
  it.each([
    {
      name: "a finished shared task today",
      event: event({
        type: "friend_finished_shared",
        title_key: "activityLog.event.friendFinishedShared",
        title_args: { actor: "Ann", todo: "Paint the fence", when: "today" },
      }),
      text: "Ann finished “Paint the fence” today",
    },
    {
      name: "yesterday",
      event: event({
        title_key: "activityLog.event.friendFinishedMine",
        title_args: { actor: "Ben", todo: "Taxes", when: "yesterday" },
      }),
      text: "Ben finished your todo “Taxes” yesterday",
    },
    {
      name: "a date of this year: month and day",
      event: event({
        title_key: "activityLog.event.profileViews",
        title_args: { when: "date", date: "2026-06-03", count: 4 },
      }),
      text: "Visits to your profile on Jun 3: 4",
    },
    {
      name: "a date of another year carries the year",
      event: event({
        title_key: "activityLog.event.reportViews",
        title_args: { report: "May", when: "date", date: "2025-12-30", count: 2 },
      }),
      text: "Views of “May” on Dec 30, 2025: 2",
    },
    {
      name: "the actor from the event when the arguments lack one; no `when`, no trailing blank",
      event: event({
        title_key: "activityLog.event.friendFinishedShared",
        title_args: { todo: "Run" },
        actor: { display_name: "Cid" },
      }),
      text: "Cid finished “Run”",
    },
    {
      name: "a finished summary reads with the finished prefix",
      event: event({
        type: "friend_finished_summary",
        title_key: "activityLog.event.friendFinishedSummary",
        title_args: { actor: "Dee", summary: "3 todos in #garden" },
      }),
      text: "Dee has: 3 todos in #garden",
    },
    {
      name: "any other summary reads with the planning prefix",
      event: event({
        type: "friend_created_summary",
        title_key: "activityLog.event.friendCreatedSummary",
        title_args: { actor: "Dee", summary: "a trip" },
      }),
      text: "Dee is planning: a trip",
    },
    {
      name: "a summary without an actor is an ordinary title",
      event: event({
        type: "friend_finished_summary",
        title_key: "activityLog.event.friendFinishedSummary",
        title_args: { summary: "things" },
      }),
      text: "has finished: things",
    },
    {
      name: "an unknown key falls back to the task, the report or the actor",
      event: event({ title_key: "activityLog.event.later", title_args: { report: "Q2" } }),
      text: "Q2",
    },
  ])("$name", ({ event: e, text }) => {
    expect(eventText(e, en, "en", NOW)).toBe(text);
  });

  it("every title key is in both catalogues, the English one as the default beside the key", () => {
    const catalogue = (language: string) =>
      JSON.parse(
        readFileSync(
          new URL(`../../public/locales/${language}/common.json`, import.meta.url),
          "utf8",
        ),
      ).activityLog.event as Record<string, string>;
    const [english, czech] = [catalogue("en"), catalogue("cs")];
    for (const [key, text] of Object.entries(EVENT_TITLES)) {
      const name = key.slice("activityLog.event.".length);
      expect(english[name], key).toBe(text);
      expect(czech[name], key).toBeTruthy();
    }
  });

  it("reads in Czech", () => {
    const cs = translator("cs");
    const e = event({
      title_key: "activityLog.event.friendFinishedShared",
      title_args: { actor: "Ann", todo: "Plot", when: "today" },
    });
    expect(eventText(e, cs, "cs", NOW)).toBe("Ann splnil(a) „Plot“ dnes");
  });
});
