import { describe, expect, it } from "vitest";
import { desktopPlatform, runtimeKind, type RuntimeEnvironment } from "../runtime";
import { stylesheetLinkId, themeStylesheets } from "./catalog";
import { offeredThemes, resolveStartAppearance, type ThemeContext } from "./selection";
import { START_CASES } from "./start-cases.fixture";

describe("resolveStartAppearance", () => {
  it.each(START_CASES)("$name", (startCase) => {
    const env: RuntimeEnvironment = {
      platformValue: startCase.platformValue,
      globals: startCase.markers ?? {},
      location: startCase.location,
      userAgent: startCase.userAgent,
    };
    const storage = startCase.storage;
    const result = resolveStartAppearance({
      runtime: runtimeKind(env),
      platform: desktopPlatform(env),
      basePath: startCase.basePath,
      read: (key) => storage?.[key] ?? null,
      matchesMedia: (query) => startCase.media.includes(query),
    });

    const storedTheme =
      storage === null ? null : (result.storeAppTheme ?? storage["app-theme"] ?? null);
    expect({
      themeId: result.themeId,
      stylesheets: result.stylesheets,
      dark: result.scheme === "dark",
      storedTheme,
    }).toEqual(startCase.expected);
    expect(result.themeColor).toBe(result.scheme === "dark" ? "#212121" : "#ffffff");
  });
});

describe("offeredThemes", () => {
  const cases: [string, ThemeContext, string[]][] = [
    ["web", { runtime: "web", platform: undefined, showHidden: false }, ["default"]],
    [
      "windows shell",
      { runtime: "velvane", platform: "windows", showHidden: false },
      ["velvane-desktop"],
    ],
    [
      "android shell",
      { runtime: "velvane", platform: "android", showHidden: false },
      ["velvane-desktop", "velvane-high-contrast"],
    ],
    [
      "shell without a platform",
      { runtime: "velvane", platform: undefined, showHidden: false },
      ["velvane-desktop"],
    ],
    [
      "hidden themes on the web",
      { runtime: "web", platform: undefined, showHidden: true },
      ["default", "velvane-desktop", "velvane-high-contrast"],
    ],
    [
      "hidden themes on windows",
      { runtime: "velvane", platform: "windows", showHidden: true },
      ["default", "velvane-desktop", "velvane-high-contrast"],
    ],
  ];
  it.each(cases)("%s", (_name, context, ids) => {
    expect(offeredThemes(context).map((theme) => theme.id)).toEqual(ids);
  });
});

describe("theme stylesheets", () => {
  it("lists the extended theme's sheet before the theme's own", () => {
    expect(themeStylesheets("velvane-high-contrast")).toEqual([
      "/themes/velvane-desktop.css",
      "/themes/velvane-high-contrast.css",
    ]);
    expect(themeStylesheets("default")).toEqual(["/themes/default.css"]);
  });

  it("numbers the link ids after the first", () => {
    expect([0, 1, 2].map(stylesheetLinkId)).toEqual([
      "app-theme-stylesheet",
      "app-theme-stylesheet-1",
      "app-theme-stylesheet-2",
    ]);
  });
});
