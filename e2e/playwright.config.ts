import { defineConfig } from "@playwright/test";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { SERVICE_ORIGIN, SERVICE_PORT } from "./support/service-origin";

const E2E_DIR = dirname(fileURLToPath(import.meta.url));
const REPO_ROOT = resolve(E2E_DIR, "..");

// The config is read by the runner and again by every worker; only the runner makes the folder
// (workers inherit the variable) and removes it when the run ends.
if (!process.env.QUORVEL_E2E_DATA_DIR) {
  const dataDir = mkdtempSync(join(tmpdir(), "quorvel-e2e-data-"));
  process.env.QUORVEL_E2E_DATA_DIR = dataDir;
  process.on("exit", () => rmSync(dataDir, { recursive: true, force: true }));
}

export default defineConfig({
  outputDir: join(E2E_DIR, "test-results"),
  fullyParallel: false,
  forbidOnly: !!process.env.CI,
  retries: 0,
  workers: 1,
  reporter: process.env.CI ? "list" : [["list"]],
  timeout: 30_000,
  projects: [
    {
      name: "web",
      testDir: "./web",
      use: {
        browserName: "chromium",
        baseURL: SERVICE_ORIGIN,
        launchOptions: {
          executablePath: "/usr/bin/chromium",
          args: [
            "--no-sandbox",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
          ],
        },
      },
    },
    {
      // Drives the desktop shell itself; its tests bring their own driver, not a browser.
      name: "shell",
      testDir: "./shell",
    },
    {
      // Figures of the offline data layer in Chromium for `make bench`; printed, never asserted.
      name: "bench",
      testDir: "./bench",
      timeout: 600_000,
      use: {
        browserName: "chromium",
        baseURL: SERVICE_ORIGIN,
        launchOptions: {
          executablePath: "/usr/bin/chromium",
          args: ["--no-sandbox", "--disable-gpu", "--no-first-run"],
        },
      },
    },
  ],
  webServer: {
    // The supervisor starts the service and lets tests stop it, hang it or put a failing proxy
    // in its place.
    command: "npm run build -w service && node e2e/support/service-supervisor.mjs",
    cwd: REPO_ROOT,
    url: `${SERVICE_ORIGIN}/app/api/health`,
    reuseExistingServer: false,
    // Building the service may take longer on a busy machine.
    timeout: Number(process.env.QUORVEL_E2E_SERVER_TIMEOUT ?? 60_000),
    stdout: "ignore",
    stderr: "pipe",
    env: {
      QUORVEL_SERVICE_PORT: String(SERVICE_PORT),
      QUORVEL_SERVICE_DATA_DIR: process.env.QUORVEL_E2E_DATA_DIR,
      QUORVEL_WEB_DIST: join(REPO_ROOT, "client", "dist", "web"),
      QUORVEL_SERVICE_LOG_LEVEL: "warn",
      // The dev mailbox lets tests follow mailed links; small proofs keep the pages quick.
      QUORVEL_DEV_ROUTES: "1",
      QUORVEL_POW_DIFFICULTY: "3",
      QUORVEL_LOGIN_FAILURES_BEFORE_PROOF: "3",
    },
  },
});
