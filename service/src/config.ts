// The stand-in service's settings, read from the environment with defaults for local use.

import { isAbsolute, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const SERVICE_HOST = "127.0.0.1";
export const DEFAULT_PORT = 19010;
export const DEFAULT_BODY_LIMIT = 1024 * 1024;

const SERVICE_DIR = fileURLToPath(new URL("..", import.meta.url));

export interface ServiceConfig {
  host: string;
  port: number;
  /** The web client's build folder, served under /app. */
  webDist: string;
  /** Folder of the SQLite database; created when missing. */
  dataDir: string;
  /** Where people reach the service ("https://host[:port]"): mailed links point here, and its
   * host is one of the names the service answers under. */
  publicOrigin: string;
  auth: AuthSettings;
  /** Each outgoing mail's subject and link are printed to the terminal (local runs). */
  printMail: boolean;
}

/** How the service guards accounts; tests and local runs choose lighter values. */
export interface AuthSettings {
  /** Leading zero hex digits a proof of work needs. */
  powDifficulty: number;
  /** Failed sign-ins of one address after which a proof is demanded. */
  loginFailuresBeforeProof: number;
  /** Failed sign-ins from one client (on any addresses) after which a proof is demanded; each
   * further run of as many failures makes the proof harder. */
  clientLoginFailuresBeforeProof: number;
  /** New accounts must confirm their e-mail address before signing in. */
  emailVerification: boolean;
  /** Anyone may register (the first account may always). */
  selfRegistration: boolean;
  /** The "/__dev" routes (the mailbox) exist; never in production. */
  devRoutes: boolean;
}

export const DEFAULT_AUTH_SETTINGS: AuthSettings = {
  powDifficulty: 4,
  loginFailuresBeforeProof: 3,
  clientLoginFailuresBeforeProof: 10,
  emailVerification: true,
  selfRegistration: true,
  devRoutes: false,
};

function whole(name: string, value: string | undefined, fallback: number, max: number): number {
  const text = value?.trim();
  if (!text) return fallback;
  const number = Number(text);
  if (!/^\d+$/.test(text) || number > max) {
    throw new Error(`${name} must be a whole number from 0 to ${max}, not "${text}"`);
  }
  return number;
}

const switchOn = (value: string | undefined, fallback: boolean) =>
  value === undefined || value.trim() === "" ? fallback : value.trim() === "1";

export function loadAuthSettings(env: NodeJS.ProcessEnv): AuthSettings {
  const d = DEFAULT_AUTH_SETTINGS;
  return {
    powDifficulty: whole("QUORVEL_POW_DIFFICULTY", env.QUORVEL_POW_DIFFICULTY, d.powDifficulty, 16),
    loginFailuresBeforeProof: whole(
      "QUORVEL_LOGIN_FAILURES_BEFORE_PROOF",
      env.QUORVEL_LOGIN_FAILURES_BEFORE_PROOF,
      d.loginFailuresBeforeProof,
      1000,
    ),
    clientLoginFailuresBeforeProof: whole(
      "QUORVEL_CLIENT_LOGIN_FAILURES_BEFORE_PROOF",
      env.QUORVEL_CLIENT_LOGIN_FAILURES_BEFORE_PROOF,
      d.clientLoginFailuresBeforeProof,
      100000,
    ),
    emailVerification: switchOn(env.QUORVEL_EMAIL_VERIFICATION, d.emailVerification),
    selfRegistration: switchOn(env.QUORVEL_SELF_REGISTRATION, d.selfRegistration),
    devRoutes: switchOn(env.QUORVEL_DEV_ROUTES, d.devRoutes),
  };
}

function folder(value: string | undefined, fallback: string): string {
  const chosen = value?.trim();
  if (!chosen) return fallback;
  return isAbsolute(chosen) ? chosen : resolve(process.cwd(), chosen);
}

export function parsePort(value: string | undefined): number {
  const text = value?.trim();
  if (!text) return DEFAULT_PORT;
  const port = Number(text);
  if (!/^\d+$/.test(text) || port < 1 || port > 65535) {
    throw new Error(`QUORVEL_SERVICE_PORT must be a port number from 1 to 65535, not "${text}"`);
  }
  return port;
}

/** The loopback service itself, for local runs. */
export const loopbackOrigin = (port: number) => `http://${SERVICE_HOST}:${port}`;

/** A bare http(s) origin (a trailing "/" is dropped); anything with a path, query or user is
 * refused, since links are built by appending to it. */
export function parsePublicOrigin(value: string | undefined, port: number): string {
  const text = value?.trim().replace(/\/$/, "");
  if (!text) return loopbackOrigin(port);
  let url: URL | null = null;
  try {
    url = new URL(text);
  } catch {
    url = null;
  }
  if (!url || !["http:", "https:"].includes(url.protocol) || url.origin !== text) {
    throw new Error(
      `QUORVEL_PUBLIC_ORIGIN must be an origin such as "https://tasks.example.org", not "${text}"`,
    );
  }
  return url.origin;
}

export function loadConfig(env: NodeJS.ProcessEnv): ServiceConfig {
  const port = parsePort(env.QUORVEL_SERVICE_PORT);
  return {
    host: SERVICE_HOST,
    port,
    publicOrigin: parsePublicOrigin(env.QUORVEL_PUBLIC_ORIGIN, port),
    webDist: folder(env.QUORVEL_WEB_DIST, resolve(SERVICE_DIR, "../client/dist/web")),
    dataDir: folder(env.QUORVEL_SERVICE_DATA_DIR, resolve(SERVICE_DIR, ".data")),
    auth: loadAuthSettings(env),
    printMail: switchOn(env.QUORVEL_PRINT_MAIL, false),
  };
}
