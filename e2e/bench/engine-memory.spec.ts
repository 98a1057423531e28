// Memory of the whole process tree (UI, network and web processes) once signed in with 5,000
// tasks: the shell with its engine settings, the shell with the engine's defaults, and a bare
// WebKitGTK window (default settings) showing the web build signed in with the same account.
// Printed for `make bench` and written to QUORVEL_BENCH_OUT; nothing here asserts a figure.

import { test } from "@playwright/test";
import { execFileSync, spawn } from "node:child_process";
import { appendFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { paths, requireBuilt } from "../shell/paths";
import { ShellSession } from "../shell/webdriver";
import { seededShell } from "./seeded-shell";
import { SERVICE_ORIGIN } from "../support/service-origin";

const TASKS = 5000;
const SETTLE_MS = 3000;
const ROWS_SHOWN = `document.querySelectorAll(".task-row").length >= 20`;
const bareBinary = join(paths.root, "build", "shell", "benches", "bare_webview");
const pssTree = join(paths.root, "scripts", "lib", "pss-tree");

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const pssMiB = (pid: number) =>
  Number(execFileSync(pssTree, [String(pid)], { encoding: "utf8" }).trim()) / 1024;

/** The shell's process id: the one child of the driver. */
function childOf(parent: number): number {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (ppid === parent) return Number(entry);
    } catch {
      // gone meanwhile
    }
  }
  throw new Error(`no child of ${parent}`);
}

async function shellSignedIn(dataHome: string, env: Record<string, string>): Promise<number> {
  const copy = mkdtempSync(join(tmpdir(), "quorvel-bench-copy-"));
  cpSync(dataHome, copy, { recursive: true });
  const shell = await ShellSession.start(paths.shellBinary, copy, env);
  try {
    await shell.waitFor(ROWS_SHOWN, 60_000);
    await sleep(SETTLE_MS);
    return pssMiB(childOf(shell.driverPid));
  } finally {
    await shell.quit();
    rmSync(copy, { recursive: true, force: true });
  }
}

async function bareSignedIn(sessionCookie: string): Promise<number> {
  const data = mkdtempSync(join(tmpdir(), "quorvel-bench-bare-"));
  const bare = spawn(
    bareBinary,
    ["--url", `${SERVICE_ORIGIN}/app/`, "--cookie", sessionCookie, "--ready-when", ROWS_SHOWN],
    {
      stdio: ["ignore", "pipe", "ignore"],
      env: { ...process.env, XDG_DATA_HOME: join(data, "d"), XDG_CACHE_HOME: join(data, "c") },
    },
  );
  try {
    await new Promise<void>((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error("the bare window showed no rows")), 120_000);
      bare.stdout.on("data", (chunk: Buffer) => {
        if (chunk.toString().includes("ready")) {
          clearTimeout(timer);
          resolve();
        }
      });
    });
    await sleep(SETTLE_MS);
    return pssMiB(bare.pid ?? -1);
  } finally {
    bare.kill();
    rmSync(data, { recursive: true, force: true });
  }
}

test("process-tree memory signed in with 5,000 tasks: shell beside the bare engine", async () => {
  test.skip(!process.env.QUORVEL_BENCH, "figures are taken by `make bench` only");
  test.setTimeout(600_000);
  requireBuilt(paths.shellBinary, bareBinary);
  const { dataHome, sessionCookie } = await seededShell(TASKS, ROWS_SHOWN);

  const figures = {
    shell: await shellSignedIn(dataHome, {}),
    shellDefaults: await shellSignedIn(dataHome, { QUORVEL_ENGINE_DEFAULTS: "1" }),
    bare: await bareSignedIn(`quorvel_session=${sessionCookie}`),
  };
  rmSync(dataHome, { recursive: true, force: true });
  const line = `signed-in ${figures.shell.toFixed(0)} ${figures.shellDefaults.toFixed(0)} ${figures.bare.toFixed(0)}`;
  console.log(`PSS of the process tree, signed in with ${TASKS} tasks (MiB): ${line}`);
  if (process.env.QUORVEL_BENCH_OUT) appendFileSync(process.env.QUORVEL_BENCH_OUT, `${line}\n`);
});
