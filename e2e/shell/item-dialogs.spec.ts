import { expect, request, test } from "@playwright/test";

import { SERVICE_ORIGIN } from "../support/service-origin";
import { createAccount } from "../web/accounts";
import { paths, requireBuilt } from "./paths";
import {
  attachWindowOnFailure,
  axeFindings,
  expectModalKeys,
  KEY,
  load,
  picture,
  shellDay,
  shown,
  streamRow,
  VARIANTS,
  withText,
} from "./pictures";
import { pushTodos } from "./service-push";
import { ShellSession } from "./webdriver";

// The item dialogs inside the desktop window, opened as a person opens them: a task's details
// (both tabs, a completed task, a private task locked once the passphrase left the session) and
// a log entry's details from the activity sidebar. Each is modal, keeps Tab inside, closes with
// Escape, has nothing serious for axe, and is pictured wide and narrow, light and dark.

test.describe.configure({ mode: "serial", timeout: 240_000 });

const PASSWORD = "a long enough secret";
const PASSPHRASE = "quiet harbour lantern";
const ENTRY = ".quick-add-input";
const DIALOG = "dialog.item-dialog";
const GARDEN = "Plan the spring beds #garden";
const DESCRIPTION = "Buy **seeds** and <b>soil</b>.";
const PHOTOS = "Sort the photos";
const SECRET = "Secret plan";
const LOCKED = "•••••";
const UNREADABLE = "gAAAAABnot-a-real-token";
const UNLOCK = ".encryption-dialog";
const LOG = "swim #pool";

/** The title button of the task of the stream's row `rail` whose text contains `title`. */
const taskIn = (rail: string, title: string) => `(() => {
  const row = ${streamRow(rail)};
  return row && [...row.querySelectorAll(".task-row:not([data-optimistic]) .task-title-button")].find(
    (button) => button.textContent.includes(${JSON.stringify(title)}));
})()`;
const dialogNamed = (name: string) =>
  `document.querySelector("${DIALOG}[open]")?.getAttribute("aria-label") === ${JSON.stringify(name)}`;

test.describe("the item dialogs inside the shell", () => {
  const email = `shell-dialogs-${Date.now()}@example.test`;
  let shell: ShellSession;

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary);
    const service = await request.newContext({ baseURL: SERVICE_ORIGIN });
    await createAccount(service, { email, password: PASSWORD, displayName: "Dana Dialogs" });
    await service.dispose();
    shell = await ShellSession.start(paths.shellBinary);
    await shell.setWindowRect({ width: 1180, height: 820 });
    await shell.signIn(email, PASSWORD);
    await shell.waitFor(`document.activeElement?.matches(${JSON.stringify(ENTRY)})`, 20_000);
  });

  test.afterEach(() => attachWindowOnFailure(shell));

  test.afterAll(async () => {
    await shell?.quit();
  });

  /** Opens the dialog of a task by a click on its title. */
  async function openTask(rail: string, title: string, name = title) {
    await shell.clickElement(await shell.elementFrom(taskIn(rail, title)));
    await shell.waitFor(dialogNamed(name));
  }

  async function showTab(label: string) {
    await shell.clickElement(await shell.elementFrom(withText(`${DIALOG} [role=tab]`, label)));
    await shell.waitFor(
      `${withText(`${DIALOG} [role=tab]`, label)}?.getAttribute("aria-selected") === "true"`,
    );
  }

  async function closeWithEscape() {
    await shell.press(KEY.escape);
    await shell.waitFor(`!document.querySelector("${DIALOG}")`);
  }

  async function expectAxeClean(dialog: string, label: string) {
    expect(await axeFindings(shell, dialog), label).toEqual([]);
  }

  test("a task's details: both tabs, a completed task and a locked private one", async () => {
    const [today, tomorrow] = [await shellDay(shell), await shellDay(shell, 1)];
    await pushTodos(shell, [
      {
        title: GARDEN,
        hashtags: [{ name: "garden" }],
        description: `${DESCRIPTION}\n\n- tomatoes\n- beans`,
        due_date: today,
        due_time: "17:30:00",
        duration_minutes: 45,
        icon: "flag",
        position: 0,
      },
      { title: PHOTOS, due_date: today, position: 1, is_completed: true },
      // A private task whose text no passphrase opens.
      { title: UNREADABLE, privacy: "private", due_date: tomorrow, position: 2 },
    ]);

    // A private task typed into the line: encryption is set up on the way.
    await shell.type(ENTRY, SECRET);
    await shell.click("[role=radio][data-privacy=private]");
    await shell.waitFor(`document.querySelectorAll("[role=dialog] input").length === 2`);
    for (const input of await shell.elements("[role=dialog] input")) {
      await shell.typeInto(input, PASSPHRASE);
    }
    await shell.click("[role=dialog] button[type=submit]");
    await shell.waitFor(`!document.querySelector("[role=dialog]")`, 30_000);
    await shell.waitFor(
      `document.querySelector("[role=radio][data-privacy=private]")?.getAttribute("aria-checked") === "true"`,
    );
    await shell.click(".quick-add-submit");
    await shell.waitFor(taskIn("Today", SECRET), 30_000);

    for (const variant of VARIANTS) {
      // The passphrase leaves the window's session: on this load the private tasks are locked.
      await shell.execute(`sessionStorage.removeItem("quorvel_encryption_key");
        sessionStorage.removeItem("quorvel_encryption_salt");`);
      await load(shell, variant, "/", `${taskIn("Today", LOCKED)} && ${taskIn("Today", GARDEN)}`);
      const label = `${variant.width} ${variant.scheme}`;

      // Opened from the keyboard, the dialog starts on its first tab; Tab stays inside, Escape
      // leaves it without saving (the estimate raised here is 45 minutes again below) and gives
      // the focus back to the title.
      if (variant === VARIANTS[0]) {
        await shell.keysInto(await shell.elementFrom(taskIn("Today", GARDEN)), KEY.enter);
        await shell.waitFor(dialogNamed(GARDEN));
        await shell.waitFor(
          `document.activeElement?.matches("${DIALOG} [role=tab][aria-selected=true]")`,
        );
        await showTab("Details");
        await shell.click(`${DIALOG} button[aria-label="Increase time estimate"]`);
        await shell.waitFor(`document.querySelector("${DIALOG} .details-minutes").value === "60"`);
        await expectModalKeys(shell, DIALOG, taskIn("Today", GARDEN), 25);
      }

      await openTask("Today", GARDEN);
      expect(
        await shell.execute<string>(
          `return document.querySelector("${DIALOG} .details-description")?.textContent;`,
        ),
      ).toContain(DESCRIPTION);
      await picture(shell, "task-details-description", variant);
      await showTab("Details");
      await shell.waitFor(`document.querySelector("${DIALOG} .details-panel")`);
      expect(
        await shell.execute<string[]>(
          `return [".details-time-input", ".details-minutes"].map(
            (field) => document.querySelector("${DIALOG} " + field)?.value);`,
        ),
      ).toEqual(["17:30", "45"]);
      await picture(shell, "task-details-details", variant);
      if (variant.wide) await expectAxeClean(DIALOG, `details (${label})`);
      await closeWithEscape();

      // A completed task: its fields are shown but cannot be changed.
      await openTask("Done", PHOTOS);
      await showTab("Details");
      expect(
        await shell.execute<boolean>(
          `return document.querySelector("${DIALOG} .details-minutes")?.disabled;`,
        ),
      ).toBe(true);
      await picture(shell, "task-details-completed", variant);
      if (variant.wide) await expectAxeClean(DIALOG, `completed (${label})`);
      await closeWithEscape();

      // The locked task asks for the passphrase first, then shows its details.
      await shell.clickElement(await shell.elementFrom(taskIn("Today", LOCKED)));
      await shell.waitFor(shown(UNLOCK));
      expect(await shell.findText(`${UNLOCK} h2`)).toBe("Unlock Private Items");
      await picture(shell, "task-unlock", variant);
      if (variant.wide) await expectAxeClean(UNLOCK, `unlock (${label})`);
      if (variant === VARIANTS[0]) {
        await expectModalKeys(shell, UNLOCK, taskIn("Today", LOCKED), 8);
        await shell.clickElement(await shell.elementFrom(taskIn("Today", LOCKED)));
        await shell.waitFor(shown(UNLOCK));
      }
      await shell.type(`${UNLOCK} input`, PASSPHRASE);
      await shell.click(`${UNLOCK} button[type=submit]`);
      await shell.waitFor(dialogNamed(SECRET), 30_000);
      await closeWithEscape();

      // With the passphrase, a private task whose text does not open stays unreadable.
      await openTask("Tomorrow", UNREADABLE, LOCKED);
      expect(
        await shell.execute<string>(
          `return document.querySelector("${DIALOG} .details-title[data-locked]")?.textContent;`,
        ),
      ).toBe(LOCKED);
      await picture(shell, "task-details-locked", variant);
      if (variant.wide) await expectAxeClean(DIALOG, `locked (${label})`);
      await closeWithEscape();
    }
  });

  test("a log entry's details, opened from the activity sidebar's Logs", async () => {
    await load(shell, VARIANTS[0], "/", `document.querySelector("${ENTRY}:not([disabled])")`);
    await shell.type(ENTRY, LOG);
    await shell.clickElement(await shell.elementFrom(withText(".line-mode [role=radio]", "Log")));
    await shell.keys(ENTRY, KEY.enter);
    const row = withText(".activity-sidebar .sidebar-item", "swim");
    await shell.waitFor(row, 15_000);

    for (const variant of VARIANTS) {
      await load(shell, variant, "/", `document.querySelector(".activity-sidebar, .home-switch")`);
      // Narrow, the sidebar takes turns with the stream.
      if (!variant.wide) {
        await shell.clickElement(
          await shell.elementFrom(withText(".home-switch button", "Activity")),
        );
      }
      await shell.waitFor(row);
      // From the keyboard too; Escape leaves without saving the time spent raised here.
      if (variant === VARIANTS[0]) {
        await shell.keysInto(await shell.elementFrom(row), KEY.enter);
        await shell.waitFor(
          `document.querySelector("dialog.item-dialog[open]:has(.log-dialog-kind)")`,
        );
        await shell.click(
          `dialog.item-dialog:has(.log-dialog-kind) button[aria-label="Increase time spent"]`,
        );
        await shell.waitFor(`document.querySelector(".log-details-minutes").value === "15"`);
        await expectModalKeys(shell, "dialog.item-dialog:has(.log-dialog-kind)", row, 25);
      }
      await shell.clickElement(await shell.elementFrom(row));
      await shell.waitFor(
        `document.querySelector("dialog.item-dialog[open]:has(.log-dialog-kind)")`,
      );
      expect(
        await shell.execute<string>(
          `const dialog = document.querySelector("dialog.item-dialog[open]:has(.log-dialog-kind)");
          return dialog.getAttribute("aria-label");`,
        ),
      ).toBe("Log entry");
      expect(
        await shell.execute<string>(
          `return document.querySelector("dialog.item-dialog:has(.log-dialog-kind) [role=combobox]")?.textContent;`,
        ),
      ).toContain("swim");
      expect(
        await shell.execute<string>(`return document.querySelector(".log-details-minutes").value;`),
      ).toBe("");
      await picture(shell, "log-item", variant);
      if (variant.wide) {
        expect(
          await axeFindings(shell, "dialog.item-dialog[open]:has(.log-dialog-kind)"),
          `log item (${variant.scheme})`,
        ).toEqual([]);
      }
      await shell.press(KEY.escape);
      await shell.waitFor(
        `!document.querySelector("dialog.item-dialog[open]:has(.log-dialog-kind)")`,
      );
    }
  });
});
