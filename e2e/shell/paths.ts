import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const shellBuild = process.env.QUORVEL_SHELL_BUILD ?? join(root, "build", "shell");

export const paths = {
  root,
  shellBinary: process.env.QUORVEL_SHELL_BIN ?? join(shellBuild, "quorvel_desktop"),
  // The same client with one character of the pre-paint script changed after hashing.
  tamperedShellBinary: join(shellBuild, "tests", "variants", "quorvel_desktop_tampered"),
  x11Probe: join(shellBuild, "tests", "tools", "x11_probe"),
  desktopDist: join(root, "client", "dist", "desktop"),
  screenshots: join(root, "e2e", "screenshots"),
};

export function requireBuilt(...files: string[]): void {
  for (const f of files)
    if (!existsSync(f)) throw new Error(`${f} is missing: run make build first`);
}
