import { describe, expect, it, vi } from "vitest";
import { applyServiceWorkerPolicy, type ServiceWorkerHost } from "./service-worker";

function fakeHost(options: { failKeys?: boolean; failUnregister?: boolean; controlled?: boolean }) {
  const unregistered: string[] = [];
  const deleted: string[] = [];
  const listeners: Record<string, () => void> = {};
  const registration = (scope: string) => ({
    scope,
    unregister: async () => {
      if (options.failUnregister && scope === "/a/") throw new Error("busy");
      unregistered.push(scope);
      return true;
    },
  });
  const register = vi.fn(async () => registration("/app/"));
  const host = {
    serviceWorker: {
      controller: options.controlled ? {} : null,
      register,
      getRegistrations: async () => [registration("/a/"), registration("/b/")],
      addEventListener: (type: string, listener: () => void) => {
        listeners[type] = listener;
      },
    },
    caches: {
      keys: async () => {
        if (options.failKeys) throw new Error("no caches");
        return ["quorvel-app-shell-v1", "other"];
      },
      delete: async (name: string) => {
        deleted.push(name);
        return true;
      },
    },
  } as unknown as ServiceWorkerHost;
  return { host, register, unregistered, deleted, listeners };
}

describe("service worker policy", () => {
  it("inside the shell removes every registration and cache without registering", async () => {
    const fake = fakeHost({});
    await applyServiceWorkerPolicy(true, "/", fake.host, () => undefined);
    expect(fake.unregistered).toEqual(["/a/", "/b/"]);
    expect(fake.deleted).toEqual(["quorvel-app-shell-v1", "other"]);
    expect(fake.register).not.toHaveBeenCalled();
  });

  it("inside the shell ignores failures and still does the rest", async () => {
    const fake = fakeHost({ failKeys: true, failUnregister: true });
    await expect(applyServiceWorkerPolicy(true, "/", fake.host, () => undefined)).resolves.toBe(
      undefined,
    );
    expect(fake.unregistered).toEqual(["/b/"]);
  });

  it("on the web registers sw.js under the base path with the base path as scope", async () => {
    const fake = fakeHost({});
    await applyServiceWorkerPolicy(false, "/app/", fake.host, () => undefined);
    expect(fake.register).toHaveBeenCalledWith("/app/sw.js", { scope: "/app/" });
    expect(fake.unregistered).toEqual([]);
  });

  it("reloads a controlled page once when a new worker takes over", async () => {
    const fake = fakeHost({ controlled: true });
    const reload = vi.fn();
    await applyServiceWorkerPolicy(false, "/app/", fake.host, reload);
    fake.listeners.controllerchange?.();
    fake.listeners.controllerchange?.();
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("does not reload on the first install of an uncontrolled page", async () => {
    const fake = fakeHost({ controlled: false });
    await applyServiceWorkerPolicy(false, "/app/", fake.host, () => undefined);
    expect(fake.listeners.controllerchange).toBeUndefined();
  });
});
