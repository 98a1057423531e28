// Bundles the offline harness once per run into a script that a page can load.

import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build, type Rollup } from "vite";
import { SERVICE_ORIGIN } from "../../support/service-origin";

const HERE = dirname(fileURLToPath(import.meta.url));
let bundled: Promise<string> | null = null;

export function offlineHarness(): Promise<string> {
  bundled ??= build({
    configFile: false,
    logLevel: "silent",
    // The web build's platform: the page's fetch, network report and IndexedDB.
    resolve: {
      alias: { "@platform": join(HERE, "../../../client/src/platform/index.web.ts") },
    },
    define: {
      "import.meta.env.QUORVEL_PLATFORM": JSON.stringify("web"),
      "import.meta.env.QUORVEL_API_URL": JSON.stringify("/app/api"),
      "import.meta.env.QUORVEL_PUBLIC_URL": JSON.stringify(SERVICE_ORIGIN),
    },
    build: {
      write: false,
      minify: false,
      lib: {
        entry: join(HERE, "harness-entry.ts"),
        formats: ["iife"],
        name: "QuorvelOfflineHarness",
      },
    },
  }).then((output) => {
    const outputs = (Array.isArray(output) ? output : [output]) as Rollup.RollupOutput[];
    const chunk = outputs.flatMap((o) => o.output).find((item) => item.type === "chunk");
    if (!chunk || chunk.type !== "chunk") throw new Error("The offline harness did not build");
    return chunk.code;
  });
  return bundled;
}
