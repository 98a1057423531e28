import react from "@vitejs/plugin-react";
import { playwright } from "@vitest/browser-playwright";
import { defineConfig, loadEnv, type Plugin } from "vite";
import { configDefaults } from "vitest/config";
import { fileURLToPath } from "node:url";
import { buildTarget, fillHtmlPlaceholders, type BuildTarget } from "./build-targets.ts";

const domainSources = fileURLToPath(new URL("../packages/domain/src/index.ts", import.meta.url));

/** The platform variant of a build: the desktop build's, the unit tests', or the web's. */
function platformVariant(mode: string): string {
  const variant = mode === "desktop" ? "desktop" : process.env.VITEST ? "testing" : "web";
  return fileURLToPath(new URL(`./src/platform/index.${variant}.ts`, import.meta.url));
}

function htmlPlaceholders(target: BuildTarget): Plugin {
  return {
    name: "quorvel-html-placeholders",
    transformIndexHtml: {
      order: "pre",
      handler: (html) => fillHtmlPlaceholders(html, target),
    },
  };
}

export default defineConfig(({ mode }) => {
  const env = { ...loadEnv(mode, process.cwd(), "QUORVEL_"), ...process.env };
  const target = buildTarget(mode, env);
  return {
    base: target.basePath,
    plugins: [react(), htmlPlaceholders(target)],
    resolve: {
      alias: {
        // The shared domain code is compiled with the client from its sources.
        "@quorvel/domain": domainSources,
        "@platform": platformVariant(mode),
      },
    },
    define: {
      "import.meta.env.QUORVEL_PLATFORM": JSON.stringify(target.platformValue),
      "import.meta.env.QUORVEL_API_URL": JSON.stringify(target.apiUrl),
      "import.meta.env.QUORVEL_PUBLIC_URL": JSON.stringify(target.publicUrl),
    },
    build: {
      outDir: target.outDir,
      emptyOutDir: true,
      target: "es2022",
    },
    server: {
      host: "127.0.0.1",
      proxy: { "/app/api": { target: "http://127.0.0.1:19010", ws: true } },
    },
    test: {
      globalSetup: ["./test/service.global-setup.ts"],
      projects: [
        {
          extends: true,
          test: {
            name: "unit",
            environment: "node",
            include: ["src/**/*.test.{ts,tsx}"],
            exclude: [...configDefaults.exclude, "src/**/*.browser.test.{ts,tsx}"],
          },
        },
        {
          // Editing behaviour that needs a real browser's input handling (contenteditable).
          extends: true,
          test: {
            name: "chromium",
            include: ["src/**/*.browser.test.{ts,tsx}"],
            browser: {
              enabled: true,
              headless: true,
              provider: playwright({
                launchOptions: {
                  executablePath: "/usr/bin/chromium",
                  args: ["--no-sandbox", "--disable-gpu"],
                },
              }),
              instances: [{ browser: "chromium" }],
            },
          },
        },
      ],
    },
  };
});
