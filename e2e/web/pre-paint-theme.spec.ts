import { expect, test } from "@playwright/test";

interface PrePaintCase {
  name: string;
  storage: Record<string, string>;
  media: "light" | "dark";
  dark: boolean;
  links: { id: string; href: string }[];
  storedTheme: string | null;
}

const DEFAULT_LINK = [{ id: "app-theme-stylesheet", href: "/app/themes/default.css" }];

const CASES: PrePaintCase[] = [
  {
    name: "preference dark",
    storage: { "theme-preference": "dark" },
    media: "light",
    dark: true,
    links: DEFAULT_LINK,
    storedTheme: null,
  },
  {
    name: "preference system with a dark system",
    storage: { "theme-preference": "system" },
    media: "dark",
    dark: true,
    links: DEFAULT_LINK,
    storedTheme: null,
  },
  {
    name: "preference system with a light system",
    storage: { "theme-preference": "system" },
    media: "light",
    dark: false,
    links: DEFAULT_LINK,
    storedTheme: null,
  },
  {
    name: "a stored unknown theme is replaced by the default and written back",
    storage: { "app-theme": "sepia" },
    media: "light",
    dark: false,
    links: DEFAULT_LINK,
    storedTheme: "default",
  },
  {
    name: "hidden themes on with high contrast: two sheets, light forced, key kept",
    storage: {
      "quorvel.show-hidden-app-themes": "true",
      "app-theme": "velvane-high-contrast",
      "theme-preference": "dark",
    },
    media: "dark",
    dark: false,
    links: [
      { id: "app-theme-stylesheet", href: "/app/themes/velvane-desktop.css" },
      { id: "app-theme-stylesheet-1", href: "/app/themes/velvane-high-contrast.css" },
    ],
    storedTheme: "velvane-high-contrast",
  },
];

test.describe("pre-paint colour scheme and theme", () => {
  for (const c of CASES) {
    test(c.name, async ({ page }) => {
      await page.emulateMedia({ colorScheme: c.media });
      await page.addInitScript((entries) => {
        for (const [key, value] of entries) window.localStorage.setItem(key, value);
      }, Object.entries(c.storage));

      // Read the state the inline script left before the client's module ran.
      await page.goto("/app/", { waitUntil: "commit" });
      const atParse = await page.evaluate(
        () =>
          new Promise<{ dark: boolean }>((done) => {
            const read = () => done({ dark: document.documentElement.classList.contains("dark") });
            if (document.readyState === "loading")
              document.addEventListener("DOMContentLoaded", read);
            else read();
          }),
      );
      expect(atParse.dark).toBe(c.dark);

      await expect(page.getByRole("heading", { level: 1 })).toBeVisible();
      const state = await page.evaluate(() => ({
        dark: document.documentElement.classList.contains("dark"),
        colorScheme: document.documentElement.style.colorScheme,
        themeColor: document.querySelector('meta[name="theme-color"]')?.getAttribute("content"),
        links: [...document.querySelectorAll("link[id^='app-theme-stylesheet']")].map((link) => ({
          id: link.id,
          href: link.getAttribute("href") ?? "",
        })),
        loaded: [
          ...document.querySelectorAll<HTMLLinkElement>("link[id^='app-theme-stylesheet']"),
        ].every((link) => link.sheet !== null),
        storedTheme: window.localStorage.getItem("app-theme"),
      }));

      expect(state).toEqual({
        dark: c.dark,
        colorScheme: c.dark ? "dark" : "light",
        themeColor: c.dark ? "#212121" : "#ffffff",
        links: c.links,
        loaded: true,
        storedTheme: c.storedTheme,
      });
    });
  }
});
