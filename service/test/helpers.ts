import { createHash } from "node:crypto";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { SqliteDatabase } from "../src/db.js";
import { createSession } from "../src/sessions.js";
import { insertUser } from "../src/users.js";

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

/** Solves a proof of work (by brute force; tests use small difficulties) and returns its token. */
export async function proofToken(app: Injector, context: string): Promise<string> {
  const challenge = (
    await app.inject({ method: "GET", url: `${API}/auth/pow/challenge?context=${context}` })
  ).json() as { challenge_id: string; challenge: string; difficulty: number };
  let nonce = 0;
  const zeros = "0".repeat(challenge.difficulty);
  while (
    !createHash("sha256").update(`${challenge.challenge}:${nonce}`).digest("hex").startsWith(zeros)
  ) {
    nonce += 1;
  }
  const verified = await app.inject({
    method: "POST",
    url: `${API}/auth/pow/verify`,
    payload: { challenge_id: challenge.challenge_id, nonce: String(nonce), context },
  });
  return (verified.json() as { token: string }).token;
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
