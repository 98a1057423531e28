import { describe, expect, it } from "vitest";
import {
  desktopPlatform,
  isDesktopShell,
  isPlatformValueSet,
  isShellLocation,
  runtimeKind,
  type RuntimeEnvironment,
} from "./runtime";

const page = (hostname: string, protocol = "http:", origin = `${protocol}//${hostname}`) => ({
  hostname,
  protocol,
  origin,
});

describe("isPlatformValueSet", () => {
  it.each([
    ["windows", true],
    ["  android ", true],
    ["", false],
    ["   ", false],
    ["%QUORVEL_PLATFORM%", false],
    ["%", false],
    ["%windows", true],
  ])("%j → %s", (value, expected) => {
    expect(isPlatformValueSet(value)).toBe(expected);
  });
});

describe("isShellLocation", () => {
  it.each([
    [page("velvane.localhost"), true],
    [page("VELVANE.localhost"), true],
    [page("main.velvane.localhost"), true],
    [page("notvelvane.localhost"), false],
    [page("velvane.localhost.example.com"), false],
    [page("localhost", "asset:", "null"), true],
    [page("localhost", "velvane:", "velvane://localhost"), true],
    [page("localhost", "velvane:", "null"), false],
    [page("127.0.0.1"), false],
  ])("%j → %s", (location, expected) => {
    expect(isShellLocation(location)).toBe(expected);
  });
});

describe("runtime detection", () => {
  const ANDROID = "Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36";
  const base: RuntimeEnvironment = {
    platformValue: "",
    globals: {},
    location: page("127.0.0.1"),
    userAgent: "Mozilla/5.0 (X11; Linux x86_64)",
  };
  const cases: [string, Partial<RuntimeEnvironment>, boolean, string | undefined][] = [
    ["plain web page", {}, false, undefined],
    ["desktop build on an ordinary http page", { platformValue: "windows" }, true, "windows"],
    ["platform value is lower-cased", { platformValue: "Windows" }, true, "windows"],
    ["unfilled placeholder", { platformValue: "%QUORVEL_PLATFORM%" }, false, undefined],
    ["isVelvane marker", { globals: { isVelvane: true } }, true, undefined],
    ["__VELVANE__ marker", { globals: { __VELVANE__: {} } }, true, undefined],
    ["__VELVANE_INTERNALS__ marker", { globals: { __VELVANE_INTERNALS__: {} } }, true, undefined],
    ["marker present but false", { globals: { isVelvane: false } }, false, undefined],
    ["shell host", { location: page("velvane.localhost") }, true, undefined],
    [
      "shell on Android",
      { location: page("velvane.localhost"), userAgent: ANDROID },
      true,
      "android",
    ],
    ["Android browser on the web", { userAgent: ANDROID }, false, undefined],
    [
      "Android as part of a word",
      { location: page("velvane.localhost"), userAgent: "AndroidTV/2" },
      true,
      undefined,
    ],
    [
      "platform wins over the user agent",
      { platformValue: "windows", userAgent: ANDROID },
      true,
      "windows",
    ],
    ["no window at all", { globals: undefined, location: undefined }, false, undefined],
  ];

  it.each(cases)("%s", (_name, overrides, desktop, platform) => {
    const env = { ...base, ...overrides };
    expect(isDesktopShell(env)).toBe(desktop);
    expect(runtimeKind(env)).toBe(desktop ? "velvane" : "web");
    expect(desktopPlatform(env)).toBe(platform);
  });
});
