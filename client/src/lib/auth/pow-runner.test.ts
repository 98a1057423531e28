import { webcrypto } from "node:crypto";
import { describe, expect, it, vi } from "vitest";
import type { ApiRequest } from "../api";
import { ApiError } from "../api/api-error";
import { startProofOfWork, type PowState } from "./pow-runner";

function fakeService(options: { failVerify?: boolean } = {}) {
  const calls: string[] = [];
  let releaseVerify = () => {};
  const verifyGate = new Promise<void>((resolve) => (releaseVerify = resolve));
  const request = (async (path: string, init?: RequestInit) => {
    calls.push(path);
    if (path.startsWith("/auth/pow/challenge")) {
      return { challenge_id: "c1", challenge: "abc", difficulty: 1 };
    }
    await verifyGate;
    if (options.failVerify) throw new ApiError(400, "Token context mismatch");
    expect(JSON.parse(String(init?.body))).toMatchObject({ challenge_id: "c1", context: "login" });
    return { token: "tok" };
  }) as ApiRequest;
  return { request, calls, releaseVerify };
}

function run(service: ReturnType<typeof fakeService>, subtle: unknown = webcrypto.subtle) {
  const states: PowState["status"][] = [];
  const errors: (string | null)[] = [];
  const onToken = vi.fn();
  const log = vi.fn();
  const cancel = startProofOfWork({
    context: "login",
    request: service.request,
    subtle: subtle as SubtleCrypto,
    randomBytes: (n) => webcrypto.getRandomValues(new Uint8Array(n)),
    onState: (s) => {
      if (states.at(-1) !== s.status) states.push(s.status);
      errors.push(s.error);
    },
    onToken,
    yieldToLoop: async () => {},
    log,
  });
  return { states, errors, onToken, log, cancel };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 20));
/** Waits for a state the run reaches on its own (a loaded machine may need more than a tick). */
const reach = (check: () => void) => vi.waitFor(check, { timeout: 5_000 });

describe("a proof-of-work run", () => {
  it("goes fetching → solving → verifying → verified and hands over the token", async () => {
    const service = fakeService();
    const r = run(service);
    await reach(() => expect(r.states).toEqual(["idle", "fetching", "solving", "verifying"]));
    service.releaseVerify();
    await reach(() => expect(r.states.at(-1)).toBe("verified"));
    expect(r.onToken).toHaveBeenCalledWith("tok");
    expect(service.calls).toEqual(["/auth/pow/challenge?context=login", "/auth/pow/verify"]);
  });

  it("ends in error with the failure's message, and logs it", async () => {
    const service = fakeService({ failVerify: true });
    const r = run(service);
    service.releaseVerify();
    await reach(() => expect(r.states.at(-1)).toBe("error"));
    expect(r.errors.at(-1)).toBe("Token context mismatch");
    expect(r.log).toHaveBeenCalledWith("PoW error", expect.any(ApiError));
    expect(r.onToken).not.toHaveBeenCalled();
  });

  it("never reports again once cancelled", async () => {
    const service = fakeService();
    const r = run(service);
    await reach(() => expect(r.states.at(-1)).toBe("verifying"));
    r.cancel();
    const seen = [...r.states];
    service.releaseVerify();
    await settle();
    expect(r.states).toEqual(seen);
    expect(r.onToken).not.toHaveBeenCalled();
  });

  it("reports missing crypto without asking the service", async () => {
    const service = fakeService();
    const r = run(service, null);
    await reach(() => expect(r.states.at(-1)).toBe("error"));
    expect([r.states, r.errors]).toEqual([
      ["idle", "error"],
      [null, "pow.unsupported"],
    ]);
    expect(service.calls).toEqual([]);
  });
});
