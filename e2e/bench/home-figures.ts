// What the home-screen benches share: an account whose service holds many tasks and log items,
// the in-page probes they read, medians, and the figures' lines for `make bench`.

import { request } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { appendFileSync } from "node:fs";
import { createOperation } from "../support/push-operations";
import { setServiceMode } from "../support/service-mode";
import { SERVICE_ORIGIN } from "../support/service-origin";
import { createAccount } from "../web/accounts";

export const PASSWORD = "long enough";
export const RUNS = Number(process.env.QUORVEL_BENCH_RUNS ?? 5);

export const FIRST_ROW_MARK = "quorvel:first-task-row";
export const FOCUS_MARK = "quorvel:quick-add-focused";

export interface SeededAccount {
  email: string;
  /** The web session cookie's value. */
  sessionCookie: string;
}

function creates(entityType: string, count: number, prefix: string) {
  return Array.from({ length: count }, (_, index) =>
    createOperation({ title: `${prefix} ${index}` }, entityType),
  );
}

/** A new account whose service holds `tasks` tasks and `logItems` log items. */
export async function seededAccount(tasks: number, logItems: number): Promise<SeededAccount> {
  await setServiceMode("up");
  const email = `bench-${Date.now()}-${randomUUID().slice(0, 8)}@example.test`;
  const service = await request.newContext({ baseURL: SERVICE_ORIGIN });
  try {
    await createAccount(service, { email, password: PASSWORD });
    const login = await service.post("/app/api/auth/login", {
      data: { email, password: PASSWORD },
    });
    const cookie = (await service.storageState()).cookies.find((c) => c.name === "quorvel_session");
    if (!login.ok() || !cookie) throw new Error("could not sign in the bench account");
    for (const operations of [
      creates("todo", tasks, "Task"),
      creates("log_item", logItems, "Log"),
    ]) {
      for (let at = 0; at < operations.length; at += 2500) {
        const batch = operations.slice(at, at + 2500);
        const seeded = await service.post("/app/api/sync/push", { data: { operations: batch } });
        if (!seeded.ok()) throw new Error(`seeding failed: ${seeded.status()}`);
      }
    }
    return { email, sessionCookie: cookie.value };
  } finally {
    await service.dispose();
  }
}

export const median = (values: readonly number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  if (sorted.length === 0) return NaN;
  return sorted.length % 2
    ? (sorted[middle] ?? NaN)
    : ((sorted[middle - 1] ?? 0) + (sorted[middle] ?? 0)) / 2;
};

/** "median ms (runs a b c)", the way every figure here is printed. */
export const runsText = (values: readonly number[], digits = 0) =>
  `${median(values).toFixed(digits)} ms (runs ${values.map((v) => v.toFixed(digits)).join(" ")})`;

/** Prints a figure and adds it to QUORVEL_BENCH_OUT for the summary of `make bench`. */
export function report(key: string, label: string, values: readonly number[], digits = 0): void {
  console.log(`${label}: ${runsText(values, digits)}`);
  const out = process.env.QUORVEL_BENCH_OUT;
  if (out) appendFileSync(out, `home ${key} ${median(values).toFixed(digits)} ${label}\n`);
}

/** In-page script: the time the home screen became interactive (first task row shown and the
 * quick-add line focused), from the page's start; null while it is not. */
export const INTERACTIVE_AT = `(() => {
  const row = performance.getEntriesByName(${JSON.stringify(FIRST_ROW_MARK)})[0];
  const focus = performance.getEntriesByName(${JSON.stringify(FOCUS_MARK)})[0];
  return row && focus ? Math.max(row.startTime, focus.startTime) : null;
})()`;

/** In-page script on the sign-in page: notes when the sign-in button is pressed, as a time since
 * the epoch in session storage (signing in loads the home page anew). */
export const SIGN_IN_PROBE = `(() => {
  sessionStorage.removeItem("quorvel-bench:pressed");
  document.querySelector("button[type=submit]").addEventListener(
    "click",
    () => sessionStorage.setItem("quorvel-bench:pressed", String(performance.timeOrigin + performance.now())),
    { capture: true },
  );
})()`;

/** In-page script on the page after signing in: milliseconds from pressing "Sign in" to its first
 * task row (the page's own mark); null until both are known. */
export const SIGNED_IN_TO_ROWS = `(() => {
  const row = performance.getEntriesByName(${JSON.stringify(FIRST_ROW_MARK)})[0];
  const pressed = sessionStorage.getItem("quorvel-bench:pressed");
  return row && pressed ? performance.timeOrigin + row.startTime - Number(pressed) : null;
})()`;

// The same probes as functions, for pages whose content security policy refuses evaluating text
// (Playwright's polling evaluates functions).
export function signedInToRows(mark: string): number | null {
  const row = performance.getEntriesByName(mark)[0];
  const pressed = sessionStorage.getItem("quorvel-bench:pressed");
  return row && pressed ? performance.timeOrigin + row.startTime - Number(pressed) : null;
}

export function interactiveAt([rowMark, focusMark]: [string, string]): number | null {
  const row = performance.getEntriesByName(rowMark)[0];
  const focus = performance.getEntriesByName(focusMark)[0];
  return row && focus ? Math.max(row.startTime, focus.startTime) : null;
}

export function probeSignIn(): void {
  sessionStorage.removeItem("quorvel-bench:pressed");
  document
    .querySelector("button[type=submit]")
    ?.addEventListener(
      "click",
      () =>
        sessionStorage.setItem(
          "quorvel-bench:pressed",
          String(performance.timeOrigin + performance.now()),
        ),
      { capture: true },
    );
}
