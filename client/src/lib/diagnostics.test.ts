import { describe, expect, it } from "vitest";
import { runtimeDiagnostic } from "./diagnostics";
import type { RuntimeEnvironment } from "./runtime";

const web: RuntimeEnvironment = {
  platformValue: "",
  globals: {},
  location: {
    hostname: "127.0.0.1",
    host: "127.0.0.1:19010",
    protocol: "http:",
    origin: "http://127.0.0.1:19010",
  },
  userAgent: "",
};
const shellLocation = {
  hostname: "localhost",
  host: "localhost",
  protocol: "velvane:",
  origin: "velvane://localhost",
};

describe("runtimeDiagnostic", () => {
  it.each<[string, RuntimeEnvironment, string]>([
    [
      "web page",
      web,
      "api=API;desktop=no;origin=http://127.0.0.1:19010;host=127.0.0.1:19010;protocol=http:;velvane=none",
    ],
    [
      "desktop build in the shell",
      {
        ...web,
        platformValue: "windows",
        globals: { __VELVANE_INTERNALS__: {} },
        location: shellLocation,
      },
      "api=API;desktop=yes;origin=velvane://localhost;host=localhost;protocol=velvane:;velvane=env=windows,global,location",
    ],
    [
      "desktop build on an ordinary page",
      { ...web, platformValue: "windows" },
      "api=API;desktop=yes;origin=http://127.0.0.1:19010;host=127.0.0.1:19010;protocol=http:;velvane=env=windows",
    ],
    [
      "bridge markers only",
      { ...web, globals: { isVelvane: true } },
      "api=API;desktop=yes;origin=http://127.0.0.1:19010;host=127.0.0.1:19010;protocol=http:;velvane=global",
    ],
    [
      "no window",
      {
        platformValue: "%QUORVEL_PLATFORM%",
        globals: undefined,
        location: undefined,
        userAgent: "",
      },
      "api=API;desktop=no;origin=server;velvane=none",
    ],
  ])("%s", (_name, env, expected) => {
    expect(runtimeDiagnostic(env, "API")).toBe(expected);
  });
});
