// Copies the decorative web font's subsets from the npm package into public/, under the file
// names the themes and the shell's asset table use.
import { copyFileSync, mkdirSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const require = createRequire(import.meta.url);
const packageDir = dirname(require.resolve("@fontsource/italianno/package.json"));
const targetDir = join(dirname(fileURLToPath(import.meta.url)), "..", "public", "themes", "fonts");

const subsets = ["latin", "latin-ext", "vietnamese"];

mkdirSync(targetDir, { recursive: true });
for (const subset of subsets) {
  copyFileSync(
    join(packageDir, "files", `italianno-${subset}-400-normal.woff2`),
    join(targetDir, `italianno-400-${subset}.woff2`),
  );
}
