// Telling "the service could not be reached" apart from "the service said no". An unreachable
// service is not an error for the user: the status turns offline and queued changes wait.

import { platform } from "@platform";

/** True when the device reports no network, when the web view's fetch failed as a whole (it
 * raises a type error), or when the service could not be reached whatever the device says
 * (refused, reset, name or TLS failure, time-out: the bridge reports these in its message). */
export function isOfflineError(
  error: unknown,
  online: boolean = platform.connectivity.online(),
): boolean {
  return !online || error instanceof TypeError || isNetworkLikeFailure(error);
}

const NETWORK_MESSAGES = [
  "unreachable",
  "networkerror",
  "failed to fetch",
  "load failed",
  "network request failed",
  "desktop http request failed",
  "error sending request",
  "connection refused",
  "connection reset",
  "connection aborted",
  "failed to connect",
  "no route to host",
  "dns error",
  // time-outs, name and TLS failures in the HTTP client's words
  "timed out",
  "timeout was reached",
  "could not resolve",
  "couldn't resolve",
  "couldn't connect",
  "ssl connect error",
  "certificate problem",
  "handshake",
];

const MAX_CAUSES = 20;

/** The error and its causes, outermost first (a cycle ends the walk). */
function causeChain(error: unknown): unknown[] {
  const chain: unknown[] = [];
  let current: unknown = error;
  while (current !== null && current !== undefined && chain.length < MAX_CAUSES) {
    if (chain.includes(current)) break;
    chain.push(current);
    current = typeof current === "object" ? (current as { cause?: unknown }).cause : undefined;
  }
  return chain;
}

const statusOf = (error: unknown): number | undefined => {
  const status =
    typeof error === "object" && error !== null ? (error as { status?: unknown }).status : null;
  return typeof status === "number" ? status : undefined;
};

/** The HTTP status the service answered with, found on the error or in its causes. */
export const httpStatusOf = (error: unknown): number | undefined =>
  causeChain(error)
    .map(statusOf)
    .find((status) => status !== undefined);

function messageOf(error: unknown): string {
  if (typeof error === "string") return error;
  if (typeof error === "object" && error !== null) {
    const message = (error as { message?: unknown }).message;
    if (typeof message === "string") return message;
  }
  return "";
}

/** A failure that only means the service is unreachable. Anything that carries an HTTP status,
 * itself or through its causes, was answered by the service and is a real failure. */
export function isNetworkLikeFailure(error: unknown): boolean {
  if (httpStatusOf(error) !== undefined) return false;
  const message = messageOf(error).toLowerCase();
  return NETWORK_MESSAGES.some((fragment) => message.includes(fragment));
}
