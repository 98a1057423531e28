import { readFileSync } from "node:fs";
import { createInstance } from "i18next";
import { describe, expect, it } from "vitest";
import { recurrenceButtonLabel, recurrenceText, type Translate } from "./recurrence-text";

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

const rules = {
  weekly: {
    type: "weekly",
    interval: 2,
    weekly_days: [1, 4],
    end_type: "after_occurrences",
    end_after_occurrences: 5,
  },
  monthly: {
    type: "monthly",
    interval: 1,
    monthly_type: "relative",
    monthly_ordinal: "last",
    monthly_weekday: "weekday",
  },
  yearly: {
    type: "yearly",
    interval: 1,
    yearly_type: "absolute",
    yearly_month: 2,
    yearly_day: 29,
    end_type: "by_date",
    end_by_date: "2027-01-05",
  },
};

describe("a rule in words through the catalogues", () => {
  it.each([
    ["en", rules.weekly, "Every 2 weeks on Mon, Thu, 5 times", "Every 2 weeks on Mon"],
    ["cs", rules.weekly, "Každý 2. týden: Po, Čt, 5×", "Každý 2. týden: Po"],
    ["en", rules.monthly, "Monthly on the last weekday", "Monthly on the last weekday"],
    ["cs", rules.monthly, "Měsíčně: poslední pracovní den", "Měsíčně: poslední pracovní den"],
    ["en", rules.yearly, "Yearly on February 29, until Jan 5, 2027", "Yearly on February 29"],
    ["cs", rules.yearly, "Ročně 29. února, do 5. 1. 2027", "Ročně 29. února"],
    ["cs", null, null, "Opakování"],
  ] as const)("%s: %j", (language, rule, text, label) => {
    const t = translator(language);
    expect(recurrenceText(t, rule)).toBe(text);
    expect(recurrenceButtonLabel(t, rule)).toBe(label);
  });
});
