import { describe, expect, it } from "vitest";
import { ApiError } from "./api-error";
import { RequestTimeoutError } from "./time-limit";
import { isNetworkLikeFailure, isOfflineError } from "./network-failure";

const withCause = (message: string, cause: unknown) => new Error(message, { cause });
const statusless = (message: string) => Object.assign(new Error(message), { status: "500" });

describe("isNetworkLikeFailure", () => {
  it.each<[string, unknown, boolean]>([
    ["the web view's failed fetch", new TypeError("Failed to fetch"), true],
    ["Firefox's wording", new TypeError("NetworkError when attempting to fetch resource."), true],
    ["Safari's wording", new TypeError("Load failed"), true],
    [
      "the desktop bridge",
      new Error("Desktop HTTP request failed for https://x/api/sync/push (velvane): timed out"),
      true,
    ],
    ["a refused connection, upper case", new Error("CONNECTION REFUSED"), true],
    ["a reset", new Error("read: Connection reset by peer"), true],
    ["an abort", new Error("connection aborted"), true],
    ["a DNS failure", new Error("dns error: no such host"), true],
    ["no route", new Error("No route to host"), true],
    ["a failed connect", new Error("failed to connect to 10.0.0.1"), true],
    ["a failed send", new Error("error sending request for url"), true],
    ["an unreachable network", new Error("Network is unreachable"), true],
    ["a text thrown as such", "network request failed", true],
    ["a service answer", new ApiError(500, "Internal Server Error"), false],
    [
      "a service answer that reads like a network failure",
      new ApiError(502, "upstream unreachable"),
      false,
    ],
    [
      "a status deep in the causes",
      withCause("failed to fetch", withCause("x", new ApiError(503, "down"))),
      false,
    ],
    ["a status that is not a number", statusless("connection refused"), true],
    ["a store failure", new Error("QuotaExceededError"), false],
    ["libcurl's time-out", new Error("Timeout was reached"), true],
    ["libcurl's name failure", new Error("Couldn't resolve host name"), true],
    ["libcurl's TLS failure", new Error("SSL certificate problem: self-signed"), true],
    ["an error without a message", new Error(""), false],
    ["nothing at all", null, false],
  ])("%s → %s", (_name, error, expected) => {
    expect(isNetworkLikeFailure(error)).toBe(expected);
  });

  it("ends on a cycle of causes", () => {
    const a = new Error("connection refused");
    const b = new Error("b", { cause: a });
    (a as { cause?: unknown }).cause = b;
    expect(isNetworkLikeFailure(a)).toBe(true);
  });
});

describe("isOfflineError", () => {
  it.each<[string, unknown, boolean, boolean]>([
    ["a type error while online", new TypeError("Network request failed"), true, true],
    ["any failure when the device reports no network", new ApiError(500, "x"), false, true],
    [
      "the bridge's refused connection while online",
      new Error(
        "Desktop HTTP request failed for http://x/api/auth/me (d): Couldn't connect to server",
      ),
      true,
      true,
    ],
    ["a time-out while online", new RequestTimeoutError("http://x/api/auth/me", 8000), true, true],
    ["a proxy's error page while online", new ApiError(502, "Bad Gateway"), true, false],
    ["a store failure while online", new Error("QuotaExceededError"), true, false],
    ["a service answer while online", new ApiError(404, "Not Found"), true, false],
  ])("%s → %s", (_name, error, online, expected) => {
    expect(isOfflineError(error, online)).toBe(expected);
  });
});
