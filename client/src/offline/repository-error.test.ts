// A step's failure tagged with its phase still tells an unreachable service from a refusal.

import { describe, expect, it } from "vitest";
import { ApiError } from "../lib/api/api-error";
import { isNetworkLikeFailure } from "../lib/api/network-failure";
import { inPhase } from "./repository-error";

const failing = (error: unknown) => () => Promise.reject(error);

describe("a failure tagged with its phase", () => {
  it.each<[string, unknown, boolean]>([
    ["the web view's failed fetch", new TypeError("Failed to fetch"), true],
    ["a service answer", new ApiError(502, "upstream unreachable"), false],
  ])("%s: network-like → %s", async (_name, error, networkLike) => {
    const tagged = await inPhase("push outbox: send queued operations", failing(error)).catch(
      (failure: unknown) => failure,
    );
    expect(tagged).toMatchObject({ phase: "push outbox: send queued operations" });
    expect(isNetworkLikeFailure(tagged)).toBe(networkLike);
  });
});
