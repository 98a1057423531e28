import js from "@eslint/js";
import boundaries from "eslint-plugin-boundaries";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

// The client's layers. Every folder of client/src is one layer; a folder not named here is a
// feature (tasks/, and each feature folder added later). The policies below list what each layer
// may import; anything else fails the lint.
const CLIENT = "client/src";
const LAYERS = [
  // The platform seam: transport, connectivity, storage and clock per build; imports no layer.
  { type: "platform", pattern: `${CLIENT}/platform`, partialMatch: false },
  { type: "lib", pattern: `${CLIENT}/lib`, partialMatch: false },
  { type: "offline", pattern: `${CLIENT}/offline`, partialMatch: false },
  { type: "components", pattern: `${CLIENT}/components`, partialMatch: false },
  { type: "pages", pattern: `${CLIENT}/pages`, partialMatch: false },
  { type: "app", pattern: `${CLIENT}/app`, partialMatch: false },
  { type: "feature", pattern: `${CLIENT}/*`, partialMatch: false, capture: ["feature"] },
  // Fixtures and helpers of the client's tests.
  { type: "test-support", pattern: "client/test", partialMatch: false },
];
const FILES = [
  // main.tsx and App.tsx (with the global styles): the start-up, which wires the layers together.
  { category: "start-up", pattern: `${CLIENT}/*.{ts,tsx,css}` },
  // The build's own modules (build targets), which tests check.
  { category: "build", pattern: "client/*.ts" },
];
const allow = (...types) => [
  { to: { element: { types } } },
  { to: { file: { categories: "build" } } },
];
const clientLayers = {
  files: [`${CLIENT}/**/*.{ts,tsx}`],
  plugins: { boundaries },
  settings: {
    "import/resolver": { node: { extensions: [".ts", ".tsx", ".js"] } },
    "boundaries/elements": LAYERS,
    "boundaries/files": FILES,
    "boundaries/elements-single-match": true,
    "boundaries/dependency-nodes": ["import", "export", "dynamic-import"],
  },
  rules: {
    "boundaries/dependencies": [
      "error",
      {
        default: "disallow",
        policies: [
          { from: { element: { type: "platform" } }, allow: allow("platform", "test-support") },
          { from: { element: { type: "lib" } }, allow: allow("platform", "lib", "test-support") },
          // The store, sync and crypto modules: no screens, no feature's queries.
          {
            from: { element: { type: "offline" } },
            allow: allow("platform", "lib", "offline", "test-support"),
          },
          {
            from: { element: { type: "components" } },
            allow: allow("platform", "lib", "offline", "components", "test-support"),
          },
          {
            from: { element: { type: "feature" } },
            allow: allow("platform", "lib", "offline", "components", "feature", "test-support"),
          },
          {
            from: { element: { type: "pages" } },
            allow: allow(
              "platform",
              "lib",
              "offline",
              "components",
              "feature",
              "pages",
              "test-support",
            ),
          },
          {
            from: { element: { type: "app" } },
            allow: allow("platform", "lib", "offline", "components", "feature", "pages", "app"),
          },
          {
            from: { file: { categories: "start-up" } },
            allow: [
              ...allow("platform", "lib", "offline", "components", "feature", "pages", "app"),
              { to: { file: { categories: "start-up" } } },
            ],
          },
          {
            from: { element: { type: "test-support" } },
            allow: allow("platform", "lib", "test-support"),
          },
        ],
      },
    ],
    // A relative import that resolves to no file of a layer would escape the policies.
    "boundaries/no-unknown-dependencies": "error",
    "boundaries/no-unknown-files": "error",
  },
};

export default tseslint.config(
  {
    ignores: [
      "**/node_modules/",
      "**/dist/",
      "**/build/",
      "**/coverage/",
      "service/.data/",
      "client/public/themes/fonts/",
      "e2e/test-results/",
      "e2e/playwright-report/",
      "shell/",
    ],
  },
  js.configs.recommended,
  ...tseslint.configs.strict,
  {
    files: ["client/src/**/*.{ts,tsx}"],
    languageOptions: { globals: globals.browser },
    plugins: { "react-hooks": reactHooks },
    rules: reactHooks.configs.recommended.rules,
  },
  clientLayers,
  {
    // Pages stay thin: they call their feature's API functions, not the transport.
    files: [`${CLIENT}/pages/**/*.{ts,tsx}`],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            {
              group: ["**/lib/api", "**/lib/api/api-request"],
              importNames: ["apiRequest", "createApiRequest"],
              message: "Pages call their feature's API functions (e.g. lib/auth/account-api.ts).",
            },
          ],
        },
      ],
    },
  },
  {
    files: ["client/public/sw.js"],
    languageOptions: { globals: globals.serviceworker, sourceType: "script" },
  },
  {
    files: [
      "*.{js,ts}",
      "client/*.ts",
      "client/scripts/**",
      "client/src/**/*.test.ts",
      "client/test/**",
      "service/**/*.ts",
      "packages/**/*.ts",
      "packages/*/bench/*.mjs",
      "e2e/**/*.{ts,mjs}",
    ],
    languageOptions: { globals: globals.node },
  },
  {
    rules: {
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_" },
      ],
    },
  },
);
