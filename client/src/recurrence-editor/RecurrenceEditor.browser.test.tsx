// The rule editor in Chromium, worked with the keyboard only: the button opens the popover, the
// repeat type and weekdays are chosen, each new rule is handed on once, the last weekday stays,
// the preview follows, an end date is asked for, and axe finds nothing serious.

import type { RecurrenceRule } from "@quorvel/domain";
import { addDays, localDayOf, weekdayOf } from "@quorvel/domain";
import axe from "axe-core";
import i18n from "i18next";
import { useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { page, userEvent } from "vitest/browser";
import { RecurrenceEditor } from "./RecurrenceEditor";

let root: Root | null = null;

beforeAll(async () => {
  await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
  // The app theme's colours and the page's global styles, as the page loads them, so contrast is
  // judged on the real palette.
  await Promise.all(
    ["/themes/default.css", "/src/styles.css", "/src/app/frame.css"].map((href) => {
      const sheet = document.createElement("link");
      sheet.rel = "stylesheet";
      sheet.href = href;
      const loaded = new Promise((resolve) => sheet.addEventListener("load", resolve));
      document.head.append(sheet);
      return loaded;
    }),
  );
  await page.viewport(900, 700);
});

afterEach(() => {
  root?.unmount();
  root = null;
  document.body.innerHTML = "";
});

/** The editor inside a host that keeps the handed-on rule as its pending rule, as the details do. */
function mount(initial: RecurrenceRule | null, weekStartDay: "monday" | "sunday" = "monday") {
  const onChange = vi.fn<(rule: RecurrenceRule | null) => void>();
  function Host() {
    const [rule, setRule] = useState(initial);
    return (
      <RecurrenceEditor
        rule={rule}
        weekStartDay={weekStartDay}
        onChange={(next) => {
          onChange(next);
          setRule(next);
        }}
      />
    );
  }
  const container = document.createElement("main");
  container.style.padding = "16px";
  container.style.minHeight = "520px";
  document.body.append(container);
  root = createRoot(container);
  root.render(<Host />);
  return { container, onChange };
}

const preview = (container: HTMLElement) =>
  [...container.querySelectorAll(".rule-preview li, .rule-preview p")].map((el) => el.textContent);

describe("the rule editor under a real keyboard", () => {
  it("builds a weekly rule from the keyboard and hands on each change once", async () => {
    const { container, onChange } = mount(null);
    const button = page.getByRole("button", { name: "Recurrence" });
    await button.click();
    const repeat = page.getByRole("combobox", { name: "Repeat" });
    await expect.element(repeat).toHaveFocus();
    expect(preview(container)).toEqual(["Select a repeat pattern"]);
    expect(onChange).not.toHaveBeenCalled();

    await userEvent.selectOptions(repeat.element() as HTMLSelectElement, "weekly");
    const today = localDayOf(new Date());
    await expect.poll(() => onChange.mock.calls.length).toBe(1);
    expect(onChange.mock.calls[0]?.[0]).toEqual({
      type: "weekly",
      interval: 1,
      end_type: "never",
      start_date: today,
      weekly_days: [1],
    });
    // The button reads the new rule up to its first comma.
    await expect.element(page.getByRole("button", { name: "Weekly on Mon" })).toBeVisible();
    // Five Mondays after today, the first within a week.
    const shown = preview(container);
    expect(shown).toHaveLength(5);
    expect(shown.every((text) => text?.startsWith("Mon,"))).toBe(true);
    const firstMonday = addDays(today, (8 - weekdayOf(today)) % 7 || 7);
    expect(shown[0]).toContain(String(Number(firstMonday.slice(8))));

    // Thursday on, then Monday off; Thursday (the last) cannot go.
    const thursday = page.getByRole("button", { name: "Thursday" });
    const monday = page.getByRole("button", { name: "Monday" });
    (thursday.element() as HTMLElement).focus();
    await userEvent.keyboard("{Enter}");
    (monday.element() as HTMLElement).focus();
    await userEvent.keyboard(" ");
    (thursday.element() as HTMLElement).focus();
    await userEvent.keyboard(" ");
    await expect.element(thursday).toHaveAttribute("aria-pressed", "true");
    expect(onChange.mock.calls.map(([rule]) => rule?.weekly_days)).toEqual([[1], [1, 4], [4]]);
  });

  it.each(["light", "dark"])(
    "builds monthly and yearly relative rules, axe-clean in %s",
    async (appearance) => {
      document.documentElement.classList.toggle("dark", appearance === "dark");
      const { container, onChange } = mount({
        type: "monthly",
        interval: 1,
        end_type: "never",
        start_date: "2026-03-10",
        monthly_type: "day_of_month",
        monthly_day: 31,
      });
      await page.getByRole("button", { name: "Monthly on day 31" }).click();
      await page.getByRole("radio", { name: "On the" }).click();
      await userEvent.selectOptions(
        page.getByRole("combobox", { name: "Which one" }).element() as HTMLSelectElement,
        "last",
      );
      await userEvent.selectOptions(
        page.getByRole("combobox", { name: "Day of the week" }).element() as HTMLSelectElement,
        "weekday",
      );
      await expect
        .poll(() => onChange.mock.calls.at(-1)?.[0])
        .toMatchObject({
          monthly_type: "relative",
          monthly_ordinal: "last",
          monthly_weekday: "weekday",
        });
      expect(onChange.mock.calls.at(-1)?.[0]).not.toHaveProperty("monthly_day");
      // The preview steps a month at a time from the start day (itself not listed); May 2026 ends
      // on a Sunday, so its last weekday is Friday 29.
      expect(preview(container).slice(0, 3)).toEqual([
        "Thu, Apr 30, 2026",
        "Fri, May 29, 2026",
        "Tue, Jun 30, 2026",
      ]);

      await userEvent.selectOptions(
        page.getByRole("combobox", { name: "Repeat" }).element() as HTMLSelectElement,
        "yearly",
      );
      await expect.poll(() => onChange.mock.calls.at(-1)?.[0]?.type).toBe("yearly");
      const serious = (await axe.run(container)).violations.filter(
        (v) => v.impact === "serious" || v.impact === "critical",
      );
      expect(serious.map((v) => `${v.id}: ${v.nodes.map((n) => n.html).join(" | ")}`)).toEqual([]);
      await page.screenshot({
        path: `__screenshots__/rule-editor-yearly-${appearance}.png`,
        element: container,
      });
      document.documentElement.classList.remove("dark");
    },
  );

  it("picks the start day from a calendar that starts its weeks on the user's day", async () => {
    const { onChange } = mount(
      { type: "daily", interval: 1, end_type: "never", start_date: "2026-03-10" },
      "sunday",
    );
    await page.getByRole("button", { name: "Daily" }).click();
    await page.getByRole("button", { name: "Starts: Tue, Mar 10, 2026" }).click();
    const grid = page.getByRole("grid");
    await expect.element(grid).toBeVisible();
    const firstHeader = (grid.element() as HTMLElement).querySelector("thead th");
    expect(firstHeader?.getAttribute("aria-label")).toBe("Sunday");
    // The picked day has the focus; the arrows move it and Enter picks.
    await userEvent.keyboard("{ArrowRight}{ArrowRight}{Enter}");
    await expect.poll(() => onChange.mock.calls.at(-1)?.[0]?.start_date).toBe("2026-03-12");
    await expect
      .element(page.getByRole("button", { name: "Starts: Thu, Mar 12, 2026" }))
      .toHaveFocus();
  });

  it("asks for an end date and hands on nothing until one is picked", async () => {
    const { container, onChange } = mount({
      type: "daily",
      interval: 2,
      end_type: "never",
      start_date: "2026-03-10",
    });
    await page.getByRole("button", { name: "Every 2 days" }).click();
    await page.getByRole("radio", { name: "On" }).click();
    // A rule without its end date is no rule: the editor hands on null once.
    await expect.poll(() => onChange.mock.calls).toEqual([[null]]);
    await expect
      .element(page.getByRole("button", { name: "End date: Select end date" }))
      .toBeVisible();
    const results = await axe.run(container);
    const serious = results.violations.filter(
      (v) => v.impact === "serious" || v.impact === "critical",
    );
    expect(serious.map((v) => `${v.id}: ${v.nodes.map((n) => n.html).join(" | ")}`)).toEqual([]);
    await page.screenshot({ path: "__screenshots__/rule-editor.png", element: container });
    // Escape closes the popover and gives the focus back to its button.
    await userEvent.keyboard("{Escape}");
    await expect.element(page.getByRole("button", { name: "Recurrence" })).toHaveFocus();
  });
});
