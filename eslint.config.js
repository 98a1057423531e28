import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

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
