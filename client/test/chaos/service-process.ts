// The stand-in service as a child process, so that a test can kill it outright (SIGKILL, as a
// crash or a power cut would) in the middle of a push and start it again on the same data.

import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");
const SERVICE_DIR = join(ROOT, "service");
const ENTRY = join(SERVICE_DIR, "dist", "main.js");

/** Compiles the service, so the child runs the sources as they are now. */
export function buildService(): void {
  execFileSync("npx", ["tsc", "-p", "tsconfig.build.json"], { cwd: SERVICE_DIR, stdio: "inherit" });
}

function freePort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => resolvePort(port));
    });
  });
}

const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));

export class ServiceProcess {
  private child: ChildProcess | null = null;
  private exited: Promise<void> = Promise.resolve();
  private readonly root = mkdtempSync(join(tmpdir(), "quorvel-chaos-"));
  origin = "";
  private port = 0;
  restarts = 0;

  async start(): Promise<void> {
    if (this.port === 0) {
      this.port = await freePort();
      this.origin = `http://127.0.0.1:${this.port}`;
      mkdirSync(join(this.root, "web"), { recursive: true });
      writeFileSync(join(this.root, "web", "index.html"), "<!doctype html><title>Quorvel</title>");
    }
    const child = spawn(process.execPath, [ENTRY], {
      cwd: SERVICE_DIR,
      stdio: ["ignore", "ignore", "inherit"],
      env: {
        ...process.env,
        QUORVEL_SERVICE_PORT: String(this.port),
        QUORVEL_SERVICE_DATA_DIR: join(this.root, "data"),
        QUORVEL_WEB_DIST: join(this.root, "web"),
        QUORVEL_POW_DIFFICULTY: "0",
        QUORVEL_EMAIL_VERIFICATION: "0",
        QUORVEL_SERVICE_LOG_LEVEL: "silent",
      },
    });
    this.child = child;
    this.exited = new Promise((done) => child.once("exit", () => done()));
    await this.waitUntilListening();
  }

  private async waitUntilListening(): Promise<void> {
    for (let attempt = 0; attempt < 200; attempt += 1) {
      if (this.child?.exitCode !== null) throw new Error("The stand-in service exited at start");
      try {
        await fetch(`${this.origin}/app/api/auth/me`);
        return;
      } catch {
        await pause(50);
      }
    }
    throw new Error("The stand-in service did not start listening");
  }

  /** Kills the process without warning and waits until it is gone. */
  async kill(): Promise<void> {
    if (!this.child || this.child.exitCode !== null) return;
    this.child.kill("SIGKILL");
    await this.exited;
    this.child = null;
  }

  async restart(): Promise<void> {
    await this.kill();
    this.restarts += 1;
    await this.start();
  }

  async stop(): Promise<void> {
    await this.kill();
    rmSync(this.root, { recursive: true, force: true });
  }
}
