// Runs the pre-paint inline script of index.html, filled in exactly as the build fills it, in a
// small page built on happy-dom, against the cases the theme module is tested with.

import { Window } from "happy-dom";
import { readFileSync } from "node:fs";
import { runInNewContext } from "node:vm";
import { describe, expect, it } from "vitest";
import { buildTarget, fillHtmlPlaceholders } from "../../../build-targets";
import { START_CASES, type StartCase } from "./start-cases.fixture";

const SOURCE_HTML = readFileSync(new URL("../../../index.html", import.meta.url), "utf8");

function inlineScripts(html: string): string[] {
  return [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((match) => match[1] ?? "");
}

function builtScripts(startCase: StartCase): string[] {
  const target = {
    ...buildTarget("web", {}),
    basePath: startCase.basePath,
    platformValue: startCase.platformValue,
  };
  return inlineScripts(fillHtmlPlaceholders(SOURCE_HTML, target));
}

function throwingStorage(): Storage {
  const fail = () => {
    throw new Error("storage disabled");
  };
  return { getItem: fail, setItem: fail, removeItem: fail, clear: fail, key: fail, length: 0 };
}

function runPage(startCase: StartCase) {
  const page = new Window({ url: "http://127.0.0.1:19010/" });
  const document = page.document;
  document.head.innerHTML = '<meta name="theme-color" content="#ffffff">';
  const storage = startCase.storage === null ? throwingStorage() : page.localStorage;
  for (const [key, value] of Object.entries(startCase.storage ?? {})) storage.setItem(key, value);

  const globals: Record<string, unknown> = {
    document,
    localStorage: storage,
    location: startCase.location,
    navigator: { userAgent: startCase.userAgent },
    matchMedia: (query: string) => ({ matches: startCase.media.includes(query) }),
    ...startCase.markers,
  };
  globals.window = globals;
  for (const script of builtScripts(startCase)) runInNewContext(script, globals);

  const root = document.documentElement;
  return {
    basePath: globals.__BASE_PATH__,
    dark: root.classList.contains("dark"),
    colorScheme: root.style.colorScheme,
    themeColor: document.querySelector('meta[name="theme-color"]')?.getAttribute("content"),
    links: [...document.head.querySelectorAll("link")].map((link) => ({
      id: link.id,
      rel: link.getAttribute("rel"),
      href: link.getAttribute("href"),
    })),
    storedTheme: startCase.storage === null ? null : storage.getItem("app-theme"),
  };
}

describe("pre-paint script", () => {
  it("is one of exactly two inline scripts, the base path coming first", () => {
    const scripts = inlineScripts(SOURCE_HTML);
    expect(scripts).toHaveLength(2);
    expect(scripts[0]).toContain("window.__BASE_PATH__");
  });

  it("gets the desktop build's platform and base path filled in", () => {
    const desktop = inlineScripts(fillHtmlPlaceholders(SOURCE_HTML, buildTarget("desktop", {})));
    expect(desktop[0]).toContain('window.__BASE_PATH__ = "/";');
    expect(desktop[1]).toContain('"windows"');
    expect(desktop.join("")).not.toContain("%QUORVEL_");
  });

  it.each(START_CASES)("$name", (startCase) => {
    const page = runPage(startCase);
    const { expected } = startCase;

    expect(page.basePath).toBe(startCase.basePath);
    expect(page.dark).toBe(expected.dark);
    expect(page.colorScheme).toBe(expected.dark ? "dark" : "light");
    expect(page.themeColor).toBe(expected.dark ? "#212121" : "#ffffff");
    expect(page.links).toEqual(
      expected.stylesheets.map((href, index) => ({
        id: index === 0 ? "app-theme-stylesheet" : `app-theme-stylesheet-${index}`,
        rel: "stylesheet",
        href,
      })),
    );
    expect(page.storedTheme).toBe(expected.storedTheme);
  });
});
