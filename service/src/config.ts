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

export function loadConfig(env: NodeJS.ProcessEnv): ServiceConfig {
  return {
    host: SERVICE_HOST,
    port: parsePort(env.QUORVEL_SERVICE_PORT),
    webDist: folder(env.QUORVEL_WEB_DIST, resolve(SERVICE_DIR, "../client/dist/web")),
    dataDir: folder(env.QUORVEL_SERVICE_DATA_DIR, resolve(SERVICE_DIR, ".data")),
  };
}
