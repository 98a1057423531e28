import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

const domainSources = fileURLToPath(new URL("../packages/domain/src/index.ts", import.meta.url));

export default defineConfig({
  // Tests run the shared domain code from its sources; the built service imports the compiled package.
  resolve: { alias: { "@quorvel/domain": domainSources } },
  test: {
    include: ["test/**/*.test.ts"],
    environment: "node",
  },
});
