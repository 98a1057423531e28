// The transport under apiRequest: inside the shell the native HTTP bridge (requests leave from the
// shell process, with its cookie jar and without the web view's cross-origin rules), elsewhere
// the web view's own fetch. Failures name the URL and where the client runs.

export type FetchFunction = (url: string, init?: RequestInit) => Promise<Response>;

export interface TransportOptions {
  desktop: boolean;
  /** Loads the bridge's fetch; called on first use inside the shell only. */
  loadBridgeFetch: () => Promise<FetchFunction>;
  webFetch: FetchFunction;
  diagnostic: () => string;
}

function causeText(cause: unknown): string {
  return cause instanceof Error ? cause.message : String(cause);
}

export function createDesktopFetchTransport(options: TransportOptions): FetchFunction {
  let bridge: Promise<FetchFunction> | undefined;

  return async (url, init) => {
    if (options.desktop) {
      try {
        bridge ??= options.loadBridgeFetch().catch((error: unknown) => {
          bridge = undefined; // a later request may load it again
          throw error;
        });
        return await (
          await bridge
        )(url, init);
      } catch (cause) {
        throw new Error(
          `Desktop HTTP request failed for ${url} (${options.diagnostic()}): ${causeText(cause)}`,
          { cause },
        );
      }
    }
    try {
      return await options.webFetch(url, init);
    } catch (cause) {
      // A network failure stays a TypeError: offline detection on the web relies on it.
      const Kind = cause instanceof TypeError ? TypeError : Error;
      throw new Kind(
        `Network request failed for ${url} (${options.diagnostic()}): ${causeText(cause)}`,
        { cause },
      );
    }
  };
}
