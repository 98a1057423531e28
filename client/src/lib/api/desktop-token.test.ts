import { describe, expect, it } from "vitest";
import { createDesktopTokenStore, DESKTOP_SESSION_KEY } from "./desktop-token";

function memoryStorage(initial: Record<string, string> = {}) {
  const values = new Map(Object.entries(initial));
  return {
    values,
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    removeItem: (key: string) => void values.delete(key),
  };
}

const broken = {
  getItem: (): string | null => {
    throw new Error("denied");
  },
  setItem: () => {
    throw new Error("denied");
  },
  removeItem: () => {
    throw new Error("denied");
  },
};

describe("desktop token inside the shell", () => {
  it.each<[string, unknown, string | null]>([
    ["a token", "abc", "abc"],
    ["a padded token", "  abc \n", "abc"],
    ["a blank text", "   ", null],
    ["null", null, null],
    ["a number", 42, null],
  ])("storing %s keeps %j", (_name, token, kept) => {
    const storage = memoryStorage({ [DESKTOP_SESSION_KEY]: "old" });
    const store = createDesktopTokenStore(true, () => storage);
    store.store(token);
    expect(storage.values.get(DESKTOP_SESSION_KEY) ?? null).toBe(kept);
    expect(store.read()).toBe(kept);
  });

  it.each([
    ["", null],
    [" \t", null],
    [" tok ", "tok"],
  ])("reads a stored %j as %j", (stored, expected) => {
    const store = createDesktopTokenStore(true, () =>
      memoryStorage({ [DESKTOP_SESSION_KEY]: stored }),
    );
    expect(store.read()).toBe(expected);
  });

  it("ignores storage that fails or is missing", () => {
    for (const storage of [() => broken, () => undefined]) {
      const store = createDesktopTokenStore(true, storage);
      expect(() => store.store("abc")).not.toThrow();
      expect(store.read()).toBeNull();
      expect(() => store.clear()).not.toThrow();
    }
    const throwing = createDesktopTokenStore(true, () => {
      throw new Error("SecurityError");
    });
    expect(throwing.read()).toBeNull();
  });
});

describe("desktop token on the web", () => {
  it("is never read or written, but clearing still removes it", () => {
    const storage = memoryStorage({ [DESKTOP_SESSION_KEY]: "left-by-the-shell" });
    const store = createDesktopTokenStore(false, () => storage);
    expect(store.read()).toBeNull();
    store.store("new");
    expect(storage.values.get(DESKTOP_SESSION_KEY)).toBe("left-by-the-shell");
    store.clear();
    expect(storage.values.has(DESKTOP_SESSION_KEY)).toBe(false);
  });
});
