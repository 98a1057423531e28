import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { ENTRY_MESSAGES } from "./messages";

const catalogue = (language: string) =>
  JSON.parse(
    readFileSync(
      new URL(`../../../public/locales/${language}/common.json`, import.meta.url),
      "utf8",
    ),
  ) as Record<string, unknown>;

const lookUp = (tree: Record<string, unknown>, key: string): unknown =>
  key.split(".").reduce<unknown>((node, part) => (node as Record<string, unknown>)?.[part], tree);

describe("task entry texts", () => {
  it.each(Object.entries(ENTRY_MESSAGES))(
    "%s: the English catalogue holds the default",
    (_, [key, english]) => {
      expect(lookUp(catalogue("en"), key)).toBe(english);
      expect(typeof lookUp(catalogue("cs"), key)).toBe("string");
    },
  );
});
