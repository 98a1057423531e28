// Inside the shell requests go through the native HTTP bridge's fetch-compatible wrapper. It is
// loaded on first use so the web build never runs it.

import type { BridgeInvoke } from "../desktop-http";
import type { FetchFunction } from "./desktop-fetch";

export async function loadBridgeFetch(): Promise<FetchFunction> {
  const internals = (window as unknown as { __VELVANE_INTERNALS__?: { invoke?: BridgeInvoke } })
    .__VELVANE_INTERNALS__;
  if (typeof internals?.invoke !== "function") {
    throw new Error("the shell's command bridge is not available");
  }
  const { createDesktopFetch } = await import("../desktop-http");
  // Looked up on every call, so the page always talks to the shell's current transport.
  const invoke: BridgeInvoke = (command, args) => (internals.invoke as BridgeInvoke)(command, args);
  return createDesktopFetch(invoke);
}
