import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { NAMESPACES, SUPPORTED_LANGUAGES } from "./i18n";

type Catalogue = { [key: string]: string | Catalogue };

function load(language: string, namespace: string): Catalogue {
  const url = new URL(`../../public/locales/${language}/${namespace}.json`, import.meta.url);
  return JSON.parse(readFileSync(url, "utf8")) as Catalogue;
}

/** key → the {{variables}} its text uses */
function flatten(catalogue: Catalogue, prefix = ""): Map<string, string[]> {
  const entries = new Map<string, string[]>();
  for (const [key, value] of Object.entries(catalogue)) {
    const path = prefix ? `${prefix}.${key}` : key;
    if (typeof value === "string") {
      expect(value.trim(), path).not.toBe("");
      entries.set(path, [...value.matchAll(/\{\{(\w+)\}\}/g)].map((m) => m[1] ?? "").sort());
    } else {
      for (const [k, v] of flatten(value, path)) entries.set(k, v);
    }
  }
  return entries;
}

describe("catalogues", () => {
  it.each(NAMESPACES.map((ns) => [ns]))(
    "%s: every language has the same keys with the same variables",
    (namespace) => {
      const [first, ...others] = SUPPORTED_LANGUAGES.map((language) =>
        Object.fromEntries(flatten(load(language, namespace))),
      );
      for (const other of others) expect(other).toEqual(first);
    },
  );
});
