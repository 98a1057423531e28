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
  shown,
  VARIANTS,
  withText,
} from "./pictures";
import { pushTodos } from "./service-push";
import { ShellSession } from "./webdriver";

// The goal screens inside the desktop window: a habit made in the editor and made active, then
// the library, the editor of that goal with its details shown, and the goal's dialog opened
// from its chip on the home strip (modal, Tab stays inside, Escape closes it). axe finds
// nothing serious on the pages or in the dialog; each is pictured wide and narrow, light and dark.

test.describe.configure({ mode: "serial", timeout: 240_000 });

const PASSWORD = "a long enough secret";
const GOAL = "3 × #run per week";
const CARD = withText(".goal-card", GOAL);
const CHIP = withText(".strip-goal", GOAL);
const GOAL_DIALOG = "dialog.goal-dialog";
const h1Is = (text: string) =>
  `document.querySelector("h1")?.textContent.trim() === ${JSON.stringify(text)}`;

test.describe("the goal screens inside the shell", () => {
  const email = `shell-goals-${Date.now()}@example.test`;
  let shell: ShellSession;

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary);
    const service = await request.newContext({ baseURL: SERVICE_ORIGIN });
    await createAccount(service, { email, password: PASSWORD, displayName: "Gita Goals" });
    await service.dispose();
    shell = await ShellSession.start(paths.shellBinary);
    await shell.setWindowRect({ width: 1180, height: 820 });
    await shell.signIn(email, PASSWORD);
    await shell.waitFor(`document.activeElement?.matches(".quick-add-input")`, 20_000);
  });

  test.afterEach(() => attachWindowOnFailure(shell));

  test.afterAll(async () => {
    await shell?.quit();
  });

  const clickOn = async (expression: string) =>
    shell.clickElement(await shell.elementFrom(expression));

  test("a habit is made in the editor and made active", async () => {
    await load(shell, VARIANTS[0], "/settings/goals", h1Is("Goals"));
    await clickOn(withText("a.goal-button", "Create goal"));
    await shell.waitFor(h1Is("Create goal"));
    await shell.type(".goal-title-input", GOAL);
    await shell.type('input[aria-label="Target"]', "3");
    await clickOn(withText(".goal-link-button", "Add filter"));
    await shell.waitFor(`document.querySelector('input[aria-label="Hashtags"]')`);
    await shell.type('input[aria-label="Hashtags"]', "run");
    await clickOn(withText("button[type=submit]", "Create goal"));

    await shell.waitFor(`${h1Is("Goals")} && ${CARD}`, 15_000);
    await clickOn(`${CARD}.querySelector(".goal-card-actions button")`);
    await shell.waitFor(shown(GOAL_DIALOG));
    await clickOn(withText(`${GOAL_DIALOG} button`, "Adopt the Goal"));
    await shell.waitFor(`${CARD}?.querySelector(".goal-badge")?.textContent === "Active"`, 15_000);

    // A finished run of today, from another device: the habit counts it.
    await pushTodos(shell, [
      { title: "Morning run #run", hashtags: [{ name: "run" }], is_completed: true },
    ]);
  });

  test("the library, the editor and the strip's goal dialog", async () => {
    for (const variant of VARIANTS) {
      const label = `${variant.width} ${variant.scheme}`;
      // The goal is marked active once the list of active goals has come too.
      await load(
        shell,
        variant,
        "/settings/goals",
        `${h1Is("Goals")} && ${CARD}?.querySelector(".goal-badge")?.textContent === "Active"`,
      );
      if (variant.wide) expect(await axeFindings(shell), `library (${label})`).toEqual([]);
      await picture(shell, "goal-library", variant);

      // The card's Edit leads to the editor; its details show the filter made above.
      await clickOn(
        `[...${CARD}.querySelectorAll("a")].find((a) => a.textContent.trim() === "Edit")`,
      );
      await shell.waitFor(h1Is("Edit goal"), 15_000);
      await clickOn(withText(".goal-panel-head .goal-button", "Show Details"));
      await shell.waitFor(
        `document.querySelector('input[aria-label="Hashtags"]')?.value === "run"`,
      );
      expect(
        await shell.execute<string>(`return document.querySelector(".goal-title-input").value;`),
      ).toBe(GOAL);
      if (variant.wide) expect(await axeFindings(shell), `editor (${label})`).toEqual([]);
      await picture(shell, "goal-editor", variant);
      // Narrow, the conditions are further down the page.
      if (!variant.wide) {
        await shell.execute(`document.querySelector(".goal-conditions").scrollIntoView();`);
        await picture(shell, "goal-editor-conditions", variant);
      }

      // The chip on the home strip opens the goal with its progress.
      await load(shell, variant, "/", CHIP);
      if (variant === VARIANTS[0]) {
        await shell.keysInto(await shell.elementFrom(CHIP), KEY.enter);
        await shell.waitFor(shown(GOAL_DIALOG));
        await expectModalKeys(shell, GOAL_DIALOG, CHIP, 8);
      }
      await clickOn(CHIP);
      await shell.waitFor(shown(GOAL_DIALOG));
      expect(await shell.findText(`${GOAL_DIALOG} h2`)).toBe(GOAL);
      // The finished run counts once this load's sync has brought it to the device.
      await shell.waitFor(
        `document.querySelector("${GOAL_DIALOG} .goal-caption")?.textContent === "1 of 3 this week"`,
        15_000,
      );
      if (variant.wide) {
        expect(await axeFindings(shell, GOAL_DIALOG), `goal dialog (${label})`).toEqual([]);
      }
      await picture(shell, "goal-dialog", variant);
      await shell.press(KEY.escape);
      await shell.waitFor(`!${shown(GOAL_DIALOG)}`);
    }
  });
});
