import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import type { FastifyInstance } from "fastify";
import { afterAll, beforeAll } from "vitest";
import type { SqliteDatabase } from "../src/db.js";
import { buildServer, type BuildServerOptions } from "../src/server.js";
import { createSession } from "../src/sessions.js";
import { insertUser } from "../src/users.js";
import { proofToken as solvedToken } from "../../packages/test-support/proof-of-work.js";

export const FIXTURE_INDEX = "<!doctype html><title>Quorvel fixture</title><div id=root></div>";

/** A temporary folder with a small web build and an empty place for the data folder. */
export function makeWorkspace() {
  const root = mkdtempSync(join(tmpdir(), "quorvel-service-test-"));
  const webDist = join(root, "web");
  mkdirSync(join(webDist, "assets"), { recursive: true });
  mkdirSync(join(webDist, "locales", "cs"), { recursive: true });
  writeFileSync(join(webDist, "index.html"), FIXTURE_INDEX);
  writeFileSync(join(webDist, "assets", "index-abc123.js"), "console.log('quorvel');\n");
  writeFileSync(join(webDist, "locales", "cs", "common.json"), '{"app":{"name":"Quorvel"}}');
  return {
    root,
    webDist,
    dataDir: join(root, "data", "nested"),
    cleanup: () => rmSync(root, { recursive: true, force: true }),
  };
}

export const API = "/app/api";

/** A server on a fresh workspace, built before a file's tests and closed after them. `routes`
 * adds test-only routes before it starts; `listen` puts it on a loopback port as well. */
export function serverFixture(
  options: Omit<BuildServerOptions, "webDist" | "dataDir"> = {},
  { listen = false, routes }: { listen?: boolean; routes?: (app: FastifyInstance) => void } = {},
) {
  const workspace = makeWorkspace();
  let built: FastifyInstance | undefined;
  beforeAll(async () => {
    built = await buildServer({
      webDist: workspace.webDist,
      dataDir: workspace.dataDir,
      ...options,
    });
    routes?.(built);
    if (listen) await built.listen({ host: "127.0.0.1", port: 0 });
  });
  afterAll(async () => {
    await built?.close();
    workspace.cleanup();
  });
  return {
    workspace,
    get app(): FastifyInstance {
      if (!built) throw new Error("the server is built before the tests run");
      return built;
    },
    /** The loopback port, with `listen`. */
    get port(): number {
      return (this.app.server.address() as AddressInfo).port;
    },
  };
}

/** A desktop request's headers: the token and the shell's marker. */
export function desktopHeaders(token: string): Record<string, string> {
  return { authorization: `Bearer ${token}`, "x-quorvel-desktop": "velvane" };
}

/** Checks the contract's error shape and returns the message and code. */
export function errorDetail(body: unknown): { message: string; code?: string } {
  const detail = (body as { detail?: unknown }).detail;
  if (typeof detail === "string") return { message: detail };
  if (detail !== null && typeof detail === "object") {
    const { message, code } = detail as { message?: unknown; code?: unknown };
    if (typeof message === "string" && (code === undefined || typeof code === "string")) {
      return code === undefined ? { message } : { message, code };
    }
  }
  throw new Error(`Not an error body of the contract: ${JSON.stringify(body)}`);
}

interface Injector {
  inject: (options: {
    method: "GET" | "POST";
    url: string;
    headers?: Record<string, string>;
    payload?: object;
  }) => PromiseLike<{ statusCode: number; json: () => unknown }>;
}

/** A solved proof of work's token, asked for through the server's injector. */
export function proofToken(app: Injector, context: string): Promise<string> {
  return solvedToken(
    async (url, payload) =>
      (
        await app.inject(
          payload ? { method: "POST", url: API + url, payload } : { method: "GET", url: API + url },
        )
      ).json(),
    context,
  );
}

/** Registers an account as the desktop shell does and returns its request headers. */
export async function signUpDesktop(app: Injector, email: string): Promise<Record<string, string>> {
  const response = await app.inject({
    method: "POST",
    url: `${API}/auth/register`,
    headers: { "x-quorvel-desktop": "velvane" },
    payload: { email, password: "long enough", pow_token: await proofToken(app, "register") },
  });
  return desktopHeaders((response.json() as { desktop_session_id: string }).desktop_session_id);
}

/** A user put straight into the database, with a desktop session: for tests about what a
 * signed-in user may do, not about signing in. */
export function insertSignedInUser(
  db: SqliteDatabase,
  email: string,
  displayName: string | null,
): { id: number; email: string; headers: Record<string, string> } {
  const user = insertUser(db, { email, passwordHash: "x", displayName });
  return { id: user.id, email, headers: desktopHeaders(createSession(db, user.id)) };
}

/** A follow of `followed` by `follower`, confirmed unless said otherwise; `allowSharing` is the
 * followed user's permission for this follower to share tasks with them. */
export function insertFollow(
  db: SqliteDatabase,
  follower: { id: number },
  followed: { id: number },
  { allowSharing = false, status = "confirmed" }: { allowSharing?: boolean; status?: string } = {},
): void {
  const now = new Date().toISOString();
  db.prepare(
    `INSERT INTO follows (follower_id, followed_id, status, allow_sharing, created_at, confirmed_at)
     VALUES (?, ?, ?, ?, ?, ?)`,
  ).run(
    follower.id,
    followed.id,
    status,
    allowSharing ? 1 : 0,
    now,
    status === "confirmed" ? now : null,
  );
}
