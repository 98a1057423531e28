// Helpers of the home-stream tests: days of the browser's calendar, tasks made on "another
// device", and the stream's rows and tasks as a person finds them.

import { expect, type Page } from "@playwright/test";
import { createOperation } from "../support/push-operations";

/** yyyy-MM-dd of the browser's local day, `offset` days from today. */
export async function localDay(page: Page, offset = 0): Promise<string> {
  return page.evaluate((days) => {
    const d = new Date();
    d.setDate(d.getDate() + days);
    const pad = (n: number) => String(n).padStart(2, "0");
    return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
  }, offset);
}

/** Tasks made on another device: a push with the page's own session. */
export async function pushTasks(page: Page, patches: Record<string, unknown>[]) {
  const answer = await page.request.post("/app/api/sync/push", {
    data: {
      operations: patches.map((patch) => createOperation(patch)),
    },
  });
  expect(answer.status()).toBe(200);
}

/** A row of the stream, named by its rail ("Today", "Tomorrow", "Quorvel", a tab's name). */
export const row = (page: Page, name: string) => page.getByRole("region", { name, exact: true });

/** A task of a row. */
export const task = (page: Page, rowName: string, title: string) =>
  row(page, rowName).getByRole("listitem").filter({ hasText: title });
