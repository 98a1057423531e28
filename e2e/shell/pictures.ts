import { expect, test } from "@playwright/test";
import type { Result } from "axe-core";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";

import { seriousViolations } from "../support/axe-findings";
import { paths } from "./paths";
import type { ShellSession } from "./webdriver";

// What the shell's picture specs share: the four variants of the window, loading a page in one
// of them, the picture itself, axe inside the engine, and the checks of a modal dialog's keys.

export const APP = "velvane://localhost";

export const KEY = {
  tab: "\uE004",
  enter: "\uE007",
  escape: "\uE00C",
  shift: "\uE008",
} as const;

export interface Variant {
  width: number;
  height: number;
  scheme: "light" | "dark";
  /** The sizes whose pictures are also checked with axe (once per scheme is enough). */
  wide: boolean;
}

export const VARIANTS: readonly Variant[] = [
  { width: 1180, height: 820, scheme: "light", wide: true },
  { width: 420, height: 620, scheme: "light", wide: false },
  { width: 1180, height: 820, scheme: "dark", wide: true },
  { width: 420, height: 620, scheme: "dark", wide: false },
];

const AXE_SOURCE = readFileSync(
  createRequire(import.meta.url).resolve("axe-core/axe.min.js"),
  "utf8",
);

/** Loads `path` in the variant's size and colour scheme (applied as the page starts) and waits
 * until `ready` (a script expression) holds and the fonts are in. */
export async function load(shell: ShellSession, variant: Variant, path: string, ready: string) {
  await shell.setWindowRect({ width: variant.width, height: variant.height });
  await shell.execute(`localStorage.setItem("theme-preference", arguments[0]);`, variant.scheme);
  await shell.navigate(`${APP}${path}`);
  await shell.waitFor(ready, 20_000);
  expect(
    await shell.execute<boolean>(`return document.documentElement.classList.contains("dark");`),
  ).toBe(variant.scheme === "dark");
  await fontsReady(shell);
}

async function fontsReady(shell: ShellSession) {
  await shell.executeAsync(`const done = arguments[arguments.length - 1];
    document.fonts.ready.then(() => done(), () => done());`);
}

/** Writes the window's picture as shell-<name>-<width>-<scheme>.png. */
export async function picture(shell: ShellSession, name: string, variant: Variant) {
  mkdirSync(paths.screenshots, { recursive: true });
  await fontsReady(shell);
  writeFileSync(
    join(paths.screenshots, `shell-${name}-${variant.width}-${variant.scheme}.png`),
    await shell.paintedScreenshot(),
  );
}

/** A failed test's report gets the window as it was (for an afterEach hook). */
export async function attachWindowOnFailure(shell: ShellSession | undefined) {
  const info = test.info();
  if (info.status === info.expectedStatus) return;
  const body = await shell?.screenshot().catch(() => null);
  if (!body) return;
  const path = info.outputPath("window.png");
  writeFileSync(path, body);
  await info.attach("window", { path, contentType: "image/png" });
}

/** Runs axe on the page (or on the elements `include` selects) and answers its serious and
 * critical findings. */
export async function axeFindings(shell: ShellSession, include?: string) {
  // A toast fading in is drawn half transparent: its text is checked once it is fully shown.
  await shell.waitFor(`[...document.querySelectorAll("[data-sonner-toast]")].every(
    (toast) => getComputedStyle(toast).opacity === "1")`);
  const loaded = await shell.execute<boolean>(`${AXE_SOURCE}; return typeof axe === "object";`);
  expect(loaded).toBe(true);
  const violations = await shell.executeAsync<Result[]>(
    `const done = arguments[arguments.length - 1];
    const context = arguments[0] ? { include: [arguments[0]] } : document;
    axe.run(context).then(
      (results) => done(results.violations.map((v) => ({
        id: v.id, impact: v.impact, help: v.help,
        nodes: v.nodes.map((n) => ({ target: n.target, failureSummary: n.failureSummary })),
      }))),
      (error) => done([{ id: "axe-failed", impact: "critical", help: String(error), nodes: [] }]),
    );`,
    include ?? null,
  );
  return seriousViolations(violations);
}

/** Whether the focused element is inside the element `selector` finds. */
const focusInside = (shell: ShellSession, selector: string) =>
  shell.execute<boolean>(`return !!document.activeElement?.closest(arguments[0]);`, selector);

/** Whether the element `selector` finds is shown (a closed <dialog> is not). */
export const shown = (selector: string) =>
  `((element) => !!element && element.getClientRects().length > 0)(document.querySelector(${JSON.stringify(selector)}))`;

/** The open dialog `selector` finds is modal (a native modal dialog, or one marked modal that
 * covers the page), and Tab and Shift+Tab keep the focus in it; then Escape closes it and the
 * focus goes back to what had it before (`opener`, a script expression). */
export async function expectModalKeys(
  shell: ShellSession,
  selector: string,
  opener: string,
  presses = 20,
) {
  expect(
    await shell.execute<boolean>(
      `const element = document.querySelector(arguments[0]);
      return element?.tagName === "DIALOG"
        ? element.matches(":modal")
        : element?.getAttribute("aria-modal") === "true";`,
      selector,
    ),
    `${selector} is modal`,
  ).toBe(true);
  expect(await focusInside(shell, selector), "the focus moved into the dialog").toBe(true);
  for (let i = 0; i < presses; i++) {
    await shell.press(KEY.tab);
    expect(await focusInside(shell, selector), `focus after ${i + 1} Tab presses`).toBe(true);
  }
  for (let i = 0; i < 4; i++) {
    await shell.chord(KEY.shift, KEY.tab);
    expect(await focusInside(shell, selector), `focus after ${i + 1} Shift+Tab presses`).toBe(true);
  }
  await shell.press(KEY.escape);
  await shell.waitFor(`!${shown(selector)}`);
  await shell.waitFor(`document.activeElement === (${opener})`);
}

/** yyyy-MM-dd of the shell's local day, `offset` days from today. */
export const shellDay = (shell: ShellSession, offset = 0) =>
  shell.execute<string>(
    `const d = new Date();
    d.setDate(d.getDate() + arguments[0]);
    const pad = (n) => String(n).padStart(2, "0");
    return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate());`,
    offset,
  );

/** A script expression: the first element matching `selector` whose text contains `text`. */
/** A script expression: the stream's row whose rail is named `rail`. */
export const streamRow = (rail: string) =>
  `[...document.querySelectorAll("section.stream-row")].find(
    (s) => s.querySelector(".stream-rail-label")?.textContent?.trim() === ${JSON.stringify(rail)})`;

export const withText = (selector: string, text: string) =>
  `[...document.querySelectorAll(${JSON.stringify(selector)})].find(
    (element) => element.textContent.includes(${JSON.stringify(text)}))`;
