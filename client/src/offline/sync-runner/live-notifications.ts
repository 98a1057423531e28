// The live-notification socket: the service says that data changed elsewhere, and the screens
// that show it read again. It reconnects with a growing pause, except after a refusal (1008).

export const POLICY_VIOLATION = 1008;
const FIRST_DELAY_MS = 3000;
const MAX_DELAY_MS = 30000;

export const reconnectDelay = (attempt: number): number =>
  Math.min(FIRST_DELAY_MS * 2 ** attempt, MAX_DELAY_MS);

/** The socket's address: the API base URL (resolved against the page when it is a path) with
 * its scheme's leading "http" turned into "ws", and the notifications path. */
export function notificationSocketUrl(apiBaseUrl: string, pageHref: string): string {
  const absolute = new URL(apiBaseUrl, pageHref).href.replace(/\/+$/, "");
  return `${absolute.replace(/^http/i, "ws")}/ws/notifications`;
}

/** The part of the platform's WebSocket the client uses. */
export interface SocketLike {
  onopen: ((event: Event) => void) | null;
  onmessage: ((event: MessageEvent) => void) | null;
  onclose: ((event: CloseEvent) => void) | null;
  onerror: ((event: Event) => void) | null;
  send(data: string): void;
  close(code?: number, reason?: string): void;
}

export interface NotificationSocketOptions {
  url: string;
  createSocket: (url: string) => SocketLike;
  /** The desktop session token, sent as the first message; null on the web (the cookie goes). */
  token: () => string | null;
  onMessage: (type: string) => void;
  /** The service refused the socket: the session is probably gone. */
  onRefused: () => void;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (timer: unknown) => void;
}

export class NotificationSocket {
  private socket: SocketLike | null = null;
  private attempt = 0;
  private timer: unknown = null;
  private stopped = false;

  constructor(private readonly options: NotificationSocketOptions) {}

  start(): void {
    this.stopped = false;
    this.open();
  }

  /** Closes for good: no reconnection follows. */
  stop(): void {
    this.stopped = true;
    if (this.timer !== null) (this.options.clearTimer ?? clearTimeout)(this.timer as never);
    this.timer = null;
    const socket = this.socket;
    this.socket = null;
    socket?.close();
  }

  private open(): void {
    this.timer = null;
    const socket = this.options.createSocket(this.options.url);
    this.socket = socket;
    socket.onopen = () => {
      this.attempt = 0;
      const token = this.options.token();
      if (token) socket.send(JSON.stringify({ type: "authenticate", token }));
    };
    socket.onmessage = (event) => {
      const type = messageType(event.data);
      if (type !== null) this.options.onMessage(type);
    };
    socket.onerror = () => socket.close();
    socket.onclose = (event) => {
      if (this.stopped || this.socket !== socket) return;
      this.socket = null;
      if (event.code === POLICY_VIOLATION) {
        this.options.onRefused();
        return;
      }
      const delay = reconnectDelay(this.attempt);
      this.attempt += 1;
      this.timer = (this.options.setTimer ?? setTimeout)(() => this.open(), delay);
    };
  }
}

function messageType(data: unknown): string | null {
  if (typeof data !== "string") return null;
  try {
    const message = JSON.parse(data) as { type?: unknown } | null;
    return typeof message?.type === "string" ? message.type : null;
  } catch {
    return null;
  }
}
