// Connects the bridge's fetch to the shell's invoke channel, which the shell's bridge script puts
// on the page. Loaded on first use, so the web build never runs it.

import type { FetchFunction } from "../transport";
import type { BridgeInvoke } from "./bridge-fetch";

export async function loadBridgeFetch(): Promise<FetchFunction> {
  const internals = (window as unknown as { __VELVANE_INTERNALS__?: { invoke?: BridgeInvoke } })
    .__VELVANE_INTERNALS__;
  if (typeof internals?.invoke !== "function") {
    throw new Error("the shell's command bridge is not available");
  }
  const { createBridgeFetch } = await import("./bridge-fetch");
  // Looked up on every call, so the page always talks to the shell's current transport.
  const invoke: BridgeInvoke = (command, args) => (internals.invoke as BridgeInvoke)(command, args);
  return createBridgeFetch(invoke);
}
