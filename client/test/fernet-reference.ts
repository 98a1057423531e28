// Runs the independent Fernet of fernet-reference.py with the system's Python, which carries
// Debian's python3-cryptography (scripts/setup installs it).

import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";

const SCRIPT = fileURLToPath(new URL("./fernet-reference.py", import.meta.url));

export interface ReferenceJob {
  passphrase: string;
  salt: string;
  encrypt: string[];
  decrypt: string[];
}

/** Tokens of `encrypt` and the texts of `decrypt`, in order; throws on any bad token. */
export function referenceFernet(job: ReferenceJob): { tokens: string[]; plain: string[] } {
  const output = execFileSync("/usr/bin/python3", [SCRIPT], {
    input: JSON.stringify(job),
    encoding: "utf8",
  });
  return JSON.parse(output) as { tokens: string[]; plain: string[] };
}
