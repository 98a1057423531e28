// The transport under apiRequest, one per platform: inside the shell the native HTTP bridge
// (requests leave from the shell process, with its cookie jar and without the web view's
// cross-origin rules), elsewhere the web view's own fetch. Failures name the URL and where the
// client runs.

export type FetchFunction = (url: string, init?: RequestInit) => Promise<Response>;

function causeText(cause: unknown): string {
  return cause instanceof Error ? cause.message : String(cause);
}

/** The bridge's fetch, loaded on first use (and again after a failed load). */
export function bridgeTransport(
  loadBridgeFetch: () => Promise<FetchFunction>,
  describe: () => string,
): FetchFunction {
  let bridge: Promise<FetchFunction> | undefined;
  return async (url, init) => {
    try {
      bridge ??= loadBridgeFetch().catch((error: unknown) => {
        bridge = undefined; // a later request may load it again
        throw error;
      });
      return await (
        await bridge
      )(url, init);
    } catch (cause) {
      throw new Error(
        `Desktop HTTP request failed for ${url} (${describe()}): ${causeText(cause)}`,
        {
          cause,
        },
      );
    }
  };
}

export function webTransport(webFetch: FetchFunction, describe: () => string): FetchFunction {
  return async (url, init) => {
    try {
      return await webFetch(url, init);
    } catch (cause) {
      // A network failure stays a TypeError: offline detection on the web relies on it.
      const Kind = cause instanceof TypeError ? TypeError : Error;
      throw new Kind(`Network request failed for ${url} (${describe()}): ${causeText(cause)}`, {
        cause,
      });
    }
  };
}
