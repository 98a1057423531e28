// The fetch-compatible function served by the desktop shell's native HTTP bridge. Requests leave
// from the shell process (no cross-origin rules, cookies in the shell's jar); the page only sees
// a standard Response. The invoke transport is a parameter, so the web build never needs the shell.

/** The shell's command transport: resolves with the JSON result, rejects with the error text. */
export type BridgeInvoke = (command: string, args: Record<string, unknown>) => Promise<unknown>;

export interface ProxyEntry {
  url: string;
  basicAuth?: { username: string; password: string };
  noProxy?: string;
}

export interface ProxyConfig {
  all?: string | ProxyEntry;
  http?: string | ProxyEntry;
  https?: string | ProxyEntry;
}

/** Options for the native client itself, given beside the usual request options. */
export interface BridgeOptions {
  maxRedirections?: number;
  /** Milliseconds allowed for connecting. */
  connectTimeout?: number;
  proxy?: ProxyConfig;
  danger?: { acceptInvalidCerts?: boolean; acceptInvalidHostnames?: boolean };
}

export type BridgeFetchInit = RequestInit & BridgeOptions;
export type BridgeFetch = (input: RequestInfo | URL, init?: BridgeFetchInit) => Promise<Response>;

interface ResponseHead {
  status: number;
  statusText: string;
  url: string;
  headers: [string, string][];
  rid: number;
}

const CANCELLED = "Request cancelled";
const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

const cancelled = () => new Error(CANCELLED);
const asError = (reason: unknown) => (reason instanceof Error ? reason : new Error(String(reason)));

function asBytes(answer: unknown): Uint8Array {
  if (answer instanceof Uint8Array) return answer;
  if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
  if (Array.isArray(answer)) return Uint8Array.from(answer as number[]);
  throw new Error("The HTTP bridge answered a body read without bytes");
}

/** Keeps the answer's URL, headers (Set-Cookie included) and status on the response and its
 * clones: a constructed Response would report an empty URL and filtered headers. */
function keepAnswer(response: Response, head: ResponseHead): Response {
  const clone = response.clone.bind(response);
  Object.defineProperties(response, {
    url: { value: head.url },
    headers: { value: new Headers(head.headers) },
    clone: { value: () => keepAnswer(clone(), head) },
  });
  if (response.status !== head.status) {
    Object.defineProperties(response, {
      status: { value: head.status },
      ok: { value: head.status >= 200 && head.status < 300 },
    });
  }
  return response;
}

export function createBridgeFetch(invoke: BridgeInvoke): BridgeFetch {
  const call = (operation: string, args: Record<string, unknown>) =>
    invoke(`plugin:http|${operation}`, args);
  // Releases on the native side are best effort: a resource already gone is fine.
  const release = (operation: "fetch_cancel" | "fetch_cancel_body", rid: number) => {
    call(operation, { rid }).catch(() => undefined);
  };
  // A response whose body is never read would otherwise hold its native transfer.
  const unreadBodies =
    typeof FinalizationRegistry === "function"
      ? new FinalizationRegistry<number>((rid) => release("fetch_cancel_body", rid))
      : undefined;

  return async function bridgeFetch(input, init) {
    const signal = init?.signal ?? (input instanceof Request ? input.signal : undefined);
    if (signal?.aborted) throw cancelled();

    const { maxRedirections, connectTimeout, proxy, danger, ...requestInit } = init ?? {};
    const request = new Request(input, requestInit);
    // The built request may drop headers a page may not set; the caller's own win.
    const headers = new Headers(request.headers);
    new Headers(requestInit.headers).forEach((value, name) => headers.set(name, value));
    const data =
      request.body === null ? null : Array.from(new Uint8Array(await request.arrayBuffer()));

    const rid = (await call("fetch", {
      clientConfig: {
        method: request.method,
        url: request.url,
        headers: [...headers],
        data,
        maxRedirections,
        connectTimeout,
        proxy,
        danger,
      },
    }).catch((error: unknown) => {
      throw asError(error);
    })) as number;
    if (signal?.aborted) {
      release("fetch_cancel", rid);
      throw cancelled();
    }

    let settle: ((error?: Error) => void) | undefined;
    const onAbort = () => {
      release("fetch_cancel", rid);
      settle?.(cancelled());
    };
    signal?.addEventListener("abort", onAbort, { once: true });
    const stopListening = () => signal?.removeEventListener("abort", onAbort);

    let head: ResponseHead;
    try {
      head = (await call("fetch_send", { rid })) as ResponseHead;
    } catch (error) {
      stopListening();
      throw signal?.aborted ? cancelled() : asError(error);
    }
    if (signal?.aborted) {
      stopListening();
      release("fetch_cancel_body", head.rid);
      throw cancelled();
    }

    let body: ReadableStream<Uint8Array> | null = null;
    const registration = {};
    if (NULL_BODY_STATUSES.has(head.status)) {
      stopListening();
      release("fetch_cancel_body", head.rid);
    } else {
      let finished = false;
      let controller: ReadableStreamDefaultController<Uint8Array> | undefined;
      settle = (error) => {
        if (finished) return;
        finished = true;
        stopListening();
        unreadBodies?.unregister(registration);
        if (error) controller?.error(error);
      };
      const stream = new ReadableStream<Uint8Array>({
        start(c) {
          controller = c;
        },
        async pull(c) {
          let bytes: Uint8Array;
          try {
            bytes = asBytes(await call("fetch_read_body", { rid: head.rid }));
            if (bytes.length === 0)
              throw new Error("The HTTP bridge sent a chunk without its flag");
          } catch (error) {
            if (finished) return;
            release("fetch_cancel_body", head.rid);
            settle?.(asError(error));
            return;
          }
          if (finished) return;
          const chunk = bytes.subarray(0, bytes.length - 1);
          if (chunk.length > 0) c.enqueue(chunk);
          if (bytes[bytes.length - 1] === 1) {
            settle?.();
            c.close();
          }
        },
        cancel() {
          if (finished) return;
          settle?.();
          release("fetch_cancel_body", head.rid);
        },
      });
      body = stream;
    }

    const constructible = head.status >= 200 && head.status <= 599;
    const response = keepAnswer(
      new Response(body, {
        status: constructible ? head.status : 200,
        statusText: head.statusText,
        headers: head.headers,
      }),
      head,
    );
    // Watched through the response, not the stream: the engine may drop its wrapper of a stream
    // that a Response is still reading, and releasing then would cut a long body off midway.
    if (body) unreadBodies?.register(response, head.rid, registration);
    return response;
  };
}
