import { describe, expect, it } from "vitest";
import { buildPublicUrl, resolveApiBaseUrl, resolvePublicOrigin } from "./origins";
import { isLoopbackHost, type PageLocation } from "./runtime";

function page(url: string): PageLocation {
  const parsed = new URL(url);
  return {
    hostname: parsed.hostname,
    host: parsed.host,
    protocol: parsed.protocol,
    // Browsers report custom-scheme pages with their scheme and host as the origin.
    origin: parsed.origin === "null" ? `${parsed.protocol}//${parsed.host}` : parsed.origin,
  };
}

const SHELL = page("velvane://localhost/");
const SHELL_WINDOWS = page("http://velvane.localhost/");
const ASSET = { hostname: "localhost", host: "localhost", protocol: "asset:", origin: "null" };
const LOCAL_WEB = page("http://127.0.0.1:19010/app/");
const PUBLIC_WEB = page("https://quorvel.app/app/");
const PUBLIC = "https://quorvel.app/app";

describe("isLoopbackHost", () => {
  it.each([
    ["localhost", true],
    ["LOCALHOST", true],
    ["127.0.0.1", true],
    ["::1", true],
    ["[::1]", true],
    ["velvane.localhost", true],
    ["app.localhost", true],
    ["127.0.0.2", false],
    ["localhost.example.com", false],
    ["notlocalhost", false],
    ["quorvel.app", false],
    ["", false],
  ])("%j → %s", (host, expected) => {
    expect(isLoopbackHost(host)).toBe(expected);
  });
});

describe("resolveApiBaseUrl", () => {
  const cases: [string, string, PageLocation | undefined, string, string, string][] = [
    ["no configured URL, root base", "", LOCAL_WEB, "/", PUBLIC, "/api"],
    ["no configured URL, /app base", "  ", PUBLIC_WEB, "/app/", PUBLIC, "/app/api"],
    ["no configured URL and no window", "", undefined, "/app/", "", "/app/api"],
    [
      "no window: as configured",
      " https://quorvel.app/app/api/ ",
      undefined,
      "/",
      "",
      PUBLIC + "/api",
    ],
    [
      "web build on the local service",
      "/app/api",
      LOCAL_WEB,
      "/app/",
      "",
      "http://127.0.0.1:19010/app/api",
    ],
    [
      "loopback API in a build served from a real host",
      "http://127.0.0.1:19010/app/api",
      PUBLIC_WEB,
      "/app/",
      "",
      "/app/api",
    ],
    ["IPv6 loopback API on a real host", "http://[::1]:19010/api", PUBLIC_WEB, "/", "", "/api"],
    [
      "loopback API on a loopback page",
      "http://localhost:19010/app/api",
      page("http://localhost:5173/"),
      "/",
      "",
      "http://localhost:19010/app/api",
    ],
    [
      "another host's API",
      "https://api.example.com/v1/",
      PUBLIC_WEB,
      "/app/",
      "",
      "https://api.example.com/v1",
    ],
    ["desktop build", PUBLIC + "/api", SHELL, "/", PUBLIC, PUBLIC + "/api"],
    [
      "desktop build, Windows shell host",
      PUBLIC + "/api",
      SHELL_WINDOWS,
      "/",
      PUBLIC,
      PUBLIC + "/api",
    ],
    [
      "desktop build against the local service",
      "http://127.0.0.1:19010/app/api",
      SHELL,
      "/",
      "http://127.0.0.1:19010/app",
      "http://127.0.0.1:19010/app/api",
    ],
    [
      "relative API inside the shell",
      "/app/api",
      SHELL,
      "/",
      PUBLIC,
      "https://quorvel.app/app/api",
    ],
    [
      "scheme-less API inside the shell",
      "api/v2",
      SHELL_WINDOWS,
      "/",
      PUBLIC + "/",
      PUBLIC + "/api/v2",
    ],
    ["relative API in the asset protocol", "/app/api", ASSET, "/", PUBLIC, PUBLIC + "/api"],
    [
      "relative API inside the shell without a public URL",
      "/app/api",
      SHELL_WINDOWS,
      "/",
      "",
      "http://velvane.localhost/app/api",
    ],
    ["unparseable", "http://[oops/", PUBLIC_WEB, "/", "", "http://[oops"],
  ];

  it.each(cases)("%s", (_name, configured, location, basePath, publicUrl, expected) => {
    expect(resolveApiBaseUrl(configured, location, basePath, publicUrl)).toBe(expected);
  });
});

describe("resolvePublicOrigin", () => {
  const cases: [string, PageLocation | undefined, string, string, string][] = [
    ["shell with a public URL", SHELL, "/", " https://quorvel.app/app/ ", PUBLIC],
    [
      "shell with another public host",
      SHELL_WINDOWS,
      "/",
      "https://beta.quorvel.app/app",
      "https://beta.quorvel.app/app",
    ],
    ["shell with a loopback public URL", SHELL, "/", "http://127.0.0.1:19010/app", PUBLIC],
    ["shell with the shell's own host", SHELL_WINDOWS, "/", "http://velvane.localhost/", PUBLIC],
    ["shell without a public URL", ASSET, "/", "", PUBLIC],
    ["shell with an unparseable public URL", SHELL, "/", "not a url", PUBLIC],
    ["web under /app", LOCAL_WEB, "/app/", "", "http://127.0.0.1:19010/app"],
    ["web at the root", PUBLIC_WEB, "/", PUBLIC, "https://quorvel.app"],
    ["web with an empty base", PUBLIC_WEB, "", "", "https://quorvel.app"],
    ["web with extra slashes in the base", PUBLIC_WEB, "//app//", "", PUBLIC],
    ["no window", undefined, "/", "https://quorvel.app/app/", PUBLIC],
    ["no window and no public URL", undefined, "/", "", ""],
  ];

  it.each(cases)("%s", (_name, location, basePath, publicUrl, expected) => {
    expect(resolvePublicOrigin(location, basePath, publicUrl, PUBLIC)).toBe(expected);
  });
});

describe("buildPublicUrl", () => {
  it.each([
    ["/u/abc", PUBLIC, "https://quorvel.app/app/u/abc"],
    ["u/abc", PUBLIC, "https://quorvel.app/app/u/abc"],
    [
      "/reports/view/t?embed=true",
      "https://quorvel.app",
      "https://quorvel.app/reports/view/t?embed=true",
    ],
  ])("%s on %s", (path, origin, expected) => {
    expect(buildPublicUrl(path, origin)).toBe(expected);
  });

  it("builds profile links on the public web inside the shell and on the page's origin on the web", () => {
    const local = "http://127.0.0.1:19010/app";
    for (const shell of [SHELL, SHELL_WINDOWS, ASSET]) {
      const link = buildPublicUrl("/u/p1", resolvePublicOrigin(shell, "/", local, PUBLIC));
      expect(link).toBe("https://quorvel.app/app/u/p1");
    }
    expect(buildPublicUrl("/u/p1", resolvePublicOrigin(LOCAL_WEB, "/app/", "", PUBLIC))).toBe(
      "http://127.0.0.1:19010/app/u/p1",
    );
  });
});
