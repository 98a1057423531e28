// The done-today timeline as a person sees it: three tasks completed within minutes gather into
// one chip whose list opens on hover, stays pinned by a click and closes with Escape; night bands
// and the evening marker come from the preferences.

import AxeBuilder from "@axe-core/playwright";
import { expect, test } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { seriousViolations } from "../support/axe-findings";
import { createAccount } from "./accounts";
import { localDay, pushTasks } from "./stream";

const SCREENSHOTS = join(dirname(fileURLToPath(import.meta.url)), "..", "screenshots");
const PASSWORD = "a long enough secret";
const TITLES = ["Water the ferns", "Call the plumber", "Book the dentist"];

// A zone where it is about midday now, so the three completions never straddle midnight.
const hoursEast = ((12 - new Date().getUTCHours() + 36) % 24) - 12;
test.use({
  timezoneId:
    hoursEast === 0 ? "Etc/UTC" : `Etc/GMT${hoursEast > 0 ? "-" : "+"}${Math.abs(hoursEast)}`,
});

test("tasks completed within minutes gather into one chip on the timeline", async ({ page }) => {
  test.setTimeout(90_000);
  const email = `timeline-${randomUUID()}@example.org`;
  await createAccount(page.request, { email, password: PASSWORD, displayName: "Tia Timeline" });
  await page.setViewportSize({ width: 1180, height: 820 });
  await page.goto("/app/login");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(PASSWORD);
  await page.getByRole("button", { name: "Sign in" }).click();
  await expect(page.getByPlaceholder("New todo... or filter by tag")).toBeVisible();

  const day = await localDay(page);
  await pushTasks(
    page,
    TITLES.map((title, position) => ({ title, due_date: day, position })),
  );
  const preferences = await page.request.patch("/app/api/users/me/preferences", {
    data: { evening_hour: 19, latitude: 50, longitude: hoursEast * 15 },
  });
  expect(preferences.status()).toBe(200);
  await page.reload();

  const timeline = page.getByRole("region", { name: "Finished today" });
  await expect(timeline).toBeVisible();
  await expect(timeline.getByText("Night", { exact: true })).toBeVisible();
  await expect(timeline.getByText("Late night", { exact: true })).toBeVisible();
  await expect(timeline.getByRole("img", { name: "Evening (19:00)" })).toBeAttached();

  const todayRow = page.getByRole("region", { name: "Today", exact: true });
  for (const title of TITLES) {
    await todayRow.getByRole("checkbox", { name: `Mark "${title}" as done` }).click();
  }
  const chip = timeline.getByRole("button", { name: /^3 finished · around \d\d:\d\d$/ });
  await expect(chip).toBeVisible();
  await expect(chip).toHaveText("3");

  // Hover opens the list; a click pins it; Escape closes it and leaves the focus on the chip.
  await chip.hover();
  const list = timeline.getByRole("group", { name: /^3 finished/ });
  for (const title of TITLES) await expect(list).toContainText(title);
  await chip.click();
  await expect(list).toContainText("pinned · click chip to close");
  await page.mouse.move(5, 5);
  await page.waitForTimeout(300);
  await expect(list).toBeVisible();
  await page.keyboard.press("Escape");
  await expect(list).toHaveCount(0);
  await expect(chip).toBeFocused();

  // The keyboard alone opens it again.
  await page.keyboard.press("Enter");
  await expect(list).toContainText("pinned · click chip to close");

  for (const scheme of ["light", "dark"] as const) {
    await page.emulateMedia({ colorScheme: scheme });
    await page.setViewportSize({ width: 1180, height: 820 });
    await page.reload();
    await chip.click();
    await expect(list).toContainText("pinned · click chip to close");
    const findings = await new AxeBuilder({ page }).include(".done-timeline").analyze();
    expect(seriousViolations(findings.violations), scheme).toEqual([]);
    await page.screenshot({ path: join(SCREENSHOTS, `timeline-wide-${scheme}.png`) });
    await page.setViewportSize({ width: 420, height: 620 });
    await page.screenshot({ path: join(SCREENSHOTS, `timeline-narrow-${scheme}.png`) });
  }
});
