import { expect, request, test } from "@playwright/test";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { SERVICE_ORIGIN } from "../support/service-origin";
import { createAccount } from "../web/accounts";
import { paths, requireBuilt } from "./paths";
import { streamRow } from "./pictures";
import { completedTitlesOnService } from "./service-reads";
import { ShellSession } from "./webdriver";

// The home screen's main flow inside the desktop window, typed as a person would: a date phrase
// lands on its day and time with its hashtag, a Czech phrase too, a completed task shows on the
// timeline; a task's details open in a modal dialog, a toast over it takes a click, and Escape
// closes it; then pictures of the window wide and narrow, light and dark.

test.describe.configure({ mode: "serial", timeout: 180_000 });

const APP = "velvane://localhost";
const PASSWORD = "a long enough secret";
const ENTRY = ".quick-add-input";

/** The script that finds the row of the stream whose rail is named `rail` and the task in it
 * whose text contains `title`. */
const taskIn = (rail: string, title: string) => `(() => {
  const section = ${streamRow(rail)};
  return section && [...section.querySelectorAll("li")].find(
    (li) => li.textContent.includes(${JSON.stringify(title)}));
})()`;

test.describe("the home screen inside the shell", () => {
  const email = `shell-home-${Date.now()}@example.test`;
  let shell: ShellSession;

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary);
    mkdirSync(paths.screenshots, { recursive: true });
    const service = await request.newContext({ baseURL: SERVICE_ORIGIN });
    await createAccount(service, { email, password: PASSWORD, displayName: "Hana Home" });
    await service.dispose();
    shell = await ShellSession.start(paths.shellBinary);
    await shell.setWindowRect({ width: 1180, height: 820 });
    await shell.signIn(email, PASSWORD);
    await shell.waitFor(`document.activeElement?.matches(${JSON.stringify(ENTRY)})`, 20_000);
  });

  test.afterAll(async () => {
    await shell?.quit();
  });

  async function add(text: string): Promise<void> {
    await shell.waitFor(`!document.querySelector(${JSON.stringify(ENTRY)}).disabled`, 15_000);
    await shell.keys(ENTRY, `${text}\uE007`);
    await shell.waitFor(`document.querySelector(${JSON.stringify(ENTRY)}).value === ""`, 15_000);
  }

  test("a typed date phrase lands on its day and time, with its hashtag", async () => {
    await add("call mom tomorrow at 9 #family");
    await shell.waitFor(
      `(${taskIn("Tomorrow", "call mom")})?.textContent.includes("09:00")`,
      15_000,
    );
    const text = await shell.execute<string>(
      `return (${taskIn("Tomorrow", "call mom")}).textContent`,
    );
    expect(text).not.toContain("tomorrow");
    expect(
      await shell.execute<string>(
        `return (${taskIn("Tomorrow", "call mom")}).querySelector(".todo-hashtag")?.textContent`,
      ),
    ).toBe("#family");

    await add("zítra v 9 zavolat babičce");
    await shell.waitFor(
      `(${taskIn("Tomorrow", "zavolat babičce")})?.textContent.includes("09:00")`,
      15_000,
    );
  });

  test("a completed task shows on the timeline", async () => {
    await add("Water the ferns");
    const check = `.task-check[aria-label=${JSON.stringify('Mark "Water the ferns" as done')}]`;
    await shell.waitFor(
      `document.querySelector(${JSON.stringify(`.task-row:not([data-optimistic]) ${check}`)})`,
    );
    await shell.click(check);
    await shell.waitFor(
      `document.querySelector(".done-timeline .timeline-dot, .done-timeline .timeline-chip")`,
    );
    // The pictures below load the page again: the completion has reached the service first.
    await expect
      .poll(() => completedTitlesOnService(shell), { timeout: 30_000 })
      .toEqual(["Water the ferns"]);
  });

  test("a task's details open in a modal dialog, show their panel, take a click on a toast and close with Escape", async () => {
    const title = `(${taskIn("Tomorrow", "call mom")}).querySelector(".task-title-button")`;
    await shell.execute(`${title}.click();`);
    await shell.waitFor(`document.querySelector("dialog.item-dialog")?.open === true`, 15_000);
    // The details tab shows the panel; the dialog is modal (the page behind it does not answer).
    await shell.execute(
      `[...document.querySelectorAll("dialog.item-dialog [role=tab]")].find((tab) => tab.textContent.trim() === "Details").click();`,
    );
    await shell.waitFor(`document.querySelector("dialog.item-dialog .details-panel")`, 10_000);
    expect(
      await shell.execute<boolean>(
        `return document.querySelector("dialog.item-dialog").matches(":modal");`,
      ),
    ).toBe(true);
    await shell.executeAsync(`const done = arguments[arguments.length - 1];
      document.fonts.ready.then(() => done(), () => done());`);
    writeFileSync(
      join(paths.screenshots, "shell-task-details-1180-light.png"),
      await shell.paintedScreenshot(),
    );
    // A toast shown over the dialog takes a click on its button (the driver's click lands where
    // the button is drawn, so an inert toast would fail it); the dialog stays open.
    const line = "dialog.item-dialog .title-editor-line";
    // The earlier toasts go first: a stack of them spreads out under the pointer.
    await shell.waitFor(`!document.querySelector("[data-sonner-toast]")`, 15_000);
    await shell.keys(line, " with @nobody\uE007");
    await shell.waitFor(
      `document.querySelector("[data-sonner-toast]")?.textContent.includes("could not be resolved")`,
      10_000,
    );
    await shell.keys(line, "\uE00C");
    await shell.click('[data-sonner-toast] button[aria-label="Dismiss"]');
    await shell.waitFor(`!document.querySelector("[data-sonner-toast]")`, 10_000);
    expect(
      await shell.execute<boolean>(
        `return document.querySelector("dialog.item-dialog")?.open === true;`,
      ),
    ).toBe(true);
    await shell.keys("dialog.item-dialog [role=tab][aria-selected=true]", "\uE00C");
    await shell.waitFor(`!document.querySelector("dialog.item-dialog")`, 10_000);
  });

  test("pictures of the window, wide and narrow, light and dark", async () => {
    for (const [width, height] of [
      [1180, 820],
      [420, 620],
    ] as const) {
      await shell.setWindowRect({ width, height });
      for (const scheme of ["light", "dark"] as const) {
        await shell.execute(`localStorage.setItem("theme-preference", arguments[0]);`, scheme);
        await shell.navigate(`${APP}/`);
        await shell.waitFor(`document.querySelector(".task-row:not([data-optimistic])")`, 20_000);
        expect(
          await shell.execute<boolean>(
            `return document.documentElement.classList.contains("dark");`,
          ),
        ).toBe(scheme === "dark");
        await shell.executeAsync(`const done = arguments[arguments.length - 1];
          document.fonts.ready.then(() => done(), () => done());`);
        writeFileSync(
          join(paths.screenshots, `shell-home-${width}-${scheme}.png`),
          await shell.paintedScreenshot(),
        );
      }
    }
  });
});
