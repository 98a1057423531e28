import { expect, test } from "@playwright/test";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { paths, requireBuilt } from "./paths";
import { ShellSession } from "./webdriver";

// The account pages inside the shell wear the chosen theme: their card, fields and main button
// take the theme's colours (not the engine's bare controls) under every theme the shell can
// show, light and dark; a screenshot of each page in each look is kept to be looked at.

test.describe.configure({ mode: "serial" });

const APP = "velvane://localhost";

const PAGES = [
  { name: "sign-in", path: "/login", ready: "input[name=email]" },
  { name: "register", path: "/register", ready: "input[name=email]" },
  { name: "verify", path: "/verify-email?token=not-a-real-token", ready: ".form-error" },
  { name: "forgot", path: "/forgot-password", ready: "input[name=email]" },
  { name: "reset", path: "/reset-password?token=not-a-real-token", ready: "input[type=password]" },
];

// The web theme is offered in the shell only with hidden themes shown; high contrast is light only.
const LOOKS = [
  { theme: "velvane-desktop", scheme: "light" },
  { theme: "velvane-desktop", scheme: "dark" },
  { theme: "velvane-high-contrast", scheme: "light" },
  { theme: "default", scheme: "light" },
  { theme: "default", scheme: "dark" },
] as const;

interface Styled {
  selector: string;
  /** Theme variables that must be set where the element is. */
  variables: string[];
  /** Computed property, and the colour expression of the theme it must equal. */
  colors: [string, string][];
  /** Properties whose computed value must not be the one given (the engine's default look). */
  not: [string, string][];
}

const STYLED: Styled[] = [
  {
    selector: ".auth-card",
    variables: ["--card", "--border", "--radius"],
    colors: [
      ["background-color", "hsl(var(--card))"],
      ["border-top-color", "hsl(var(--border))"],
    ],
    not: [
      ["border-top-style", "none"],
      ["border-top-left-radius", "0px"],
    ],
  },
  {
    selector: ".auth-form input",
    variables: ["--input", "--background", "--foreground"],
    colors: [
      ["background-color", "hsl(var(--background))"],
      ["border-top-color", "hsl(var(--input))"],
      ["color", "hsl(var(--foreground))"],
    ],
    not: [
      ["border-top-style", "inset"],
      ["border-top-style", "none"],
      ["border-top-left-radius", "0px"],
    ],
  },
  {
    selector: ".auth-form button[type=submit]",
    variables: ["--primary", "--primary-foreground"],
    colors: [
      ["background-color", "hsl(var(--primary))"],
      ["color", "hsl(var(--primary-foreground))"],
    ],
    not: [["border-top-left-radius", "0px"]],
  },
];

/** For each styled element: the unset variables, and each property's value beside the theme's. */
const READ_STYLES = `
  const [styled] = arguments;
  return styled.map(({ selector, variables, colors, not }) => {
    const element = document.querySelector(selector);
    if (!element) return { selector, missing: true };
    const style = getComputedStyle(element);
    const probe = document.createElement("span");
    element.parentElement.appendChild(probe);
    const pairs = colors.map(([property, expression]) => {
      probe.style.color = expression;
      return [property, style.getPropertyValue(property), getComputedStyle(probe).color];
    });
    probe.remove();
    return {
      selector,
      unset: variables.filter((name) => style.getPropertyValue(name).trim() === ""),
      pairs,
      defaults: not.filter(([property, value]) => style.getPropertyValue(property) === value),
    };
  });`;

interface StyleReport {
  selector: string;
  missing?: boolean;
  unset: string[];
  pairs: [string, string, string][];
  defaults: [string, string][];
}

test.describe("account pages in the shell", () => {
  let shell: ShellSession;

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary);
    mkdirSync(paths.screenshots, { recursive: true });
    shell = await ShellSession.start(paths.shellBinary);
  });

  test.afterAll(async () => {
    await shell?.quit();
  });

  async function open(path: string, ready: string): Promise<void> {
    await shell.navigate(`${APP}${path}`);
    await shell.waitFor(`document.querySelector(${JSON.stringify(ready)})`, 15_000);
    // Fonts and the theme's stylesheet settle before anything is read or pictured.
    await shell.executeAsync(`const done = arguments[arguments.length - 1];
      document.fonts.ready.then(() => done(), () => done());`);
  }

  for (const look of LOOKS) {
    test(`wear the ${look.theme} theme, ${look.scheme}`, async () => {
      test.setTimeout(120_000);
      await open("/login", "input[name=email]");
      await shell.execute(
        `localStorage.setItem("quorvel.show-hidden-app-themes", "true");
         localStorage.setItem("app-theme", arguments[0]);
         localStorage.setItem("theme-preference", arguments[1]);`,
        look.theme,
        look.scheme,
      );

      for (const page of PAGES) {
        await open(page.path, page.ready);
        const applied = await shell.execute<{ sheets: string[]; dark: boolean }>(
          `return {
            sheets: [...document.querySelectorAll("link[id^=app-theme-stylesheet]")].map(
              (link) => link.getAttribute("href")),
            dark: document.documentElement.classList.contains("dark") };`,
        );
        expect(applied.sheets.at(-1)).toMatch(new RegExp(`/themes/${look.theme}\\.css$`));
        expect(applied.dark).toBe(look.scheme === "dark");
        writeFileSync(
          join(paths.screenshots, `account-${page.name}-${look.theme}-${look.scheme}.png`),
          await shell.paintedScreenshot(),
        );

        // The card holds on every page; the field and the button where the page has a form.
        const styled = page.name === "verify" ? STYLED.slice(0, 1) : STYLED;
        const reports = await shell.execute<StyleReport[]>(READ_STYLES, styled);
        for (const report of reports) {
          const where = `${page.name} ${report.selector} (${look.theme}, ${look.scheme})`;
          expect(report.missing, where).toBeUndefined();
          expect(report.unset, `${where}: theme variables not set`).toEqual([]);
          for (const [property, actual, themed] of report.pairs) {
            expect(actual, `${where}: ${property}`).toBe(themed);
          }
          expect(report.defaults, `${where}: the engine's default look`).toEqual([]);
        }
      }
    });
  }
});
