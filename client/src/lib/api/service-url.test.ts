import { describe, expect, it } from "vitest";
import { isServiceUrl } from "./service-url";

const API = "https://quorvel.app/app/api";
const full = (path: string, base = API) => (/^[a-z]+:/i.test(path) ? path : `${base}${path}`);

describe("isServiceUrl", () => {
  it.each<[string, string, string, string | undefined, boolean]>([
    ["a path", "/auth/me", API, undefined, true],
    ["the API itself", API, API, undefined, true],
    ["below the API", `${API}/todos?x=1`, API, undefined, true],
    ["the API's origin outside its path", "https://quorvel.app/app/apix", API, undefined, false],
    ["above the API", "https://quorvel.app/app/", API, undefined, false],
    ["another host", "https://cdn.example.com/app/api/x", API, undefined, false],
    ["another scheme", "http://quorvel.app/app/api/x", API, undefined, false],
    ["another port", "https://quorvel.app:8443/app/api/x", API, undefined, false],
    [
      "an API at the origin's root",
      "https://quorvel.app/anything",
      "https://quorvel.app/",
      undefined,
      true,
    ],
    [
      "a same-origin API on the web",
      "http://127.0.0.1:19010/app/api/auth/me",
      "/app/api",
      "http://127.0.0.1:19010",
      true,
    ],
    [
      "another origin than the page's API",
      "http://localhost:19010/app/api/x",
      "/app/api",
      "http://127.0.0.1:19010",
      false,
    ],
    ["a relative API without a window", "http://localhost/app/api/me", "/app/api", undefined, true],
    ["an unparseable URL", "http://[::1/app/api", API, undefined, false],
  ])("%s", (_name, path, apiBase, pageOrigin, expected) => {
    expect(isServiceUrl(path, full(path, apiBase), apiBase, pageOrigin)).toBe(expected);
  });
});
