// The service requests of task entry, and the parse dependencies bound to them.

import type { ApiRequest } from "../../lib/api";
import type { EntryParseDeps, ParseDateRequest } from "./date-parse";
import { loadLanguageIdentifier } from "./language-identifier";

/** Typing a task must not wait on a service that hangs: past this the text is kept as typed and
 * its parse is owed, like one made offline. */
export const PARSE_TIMEOUT_MS = 2_500;

const post = (request: ApiRequest, path: string, body: unknown) =>
  request<unknown>(path, {
    method: "POST",
    body: JSON.stringify(body),
    timeoutMs: PARSE_TIMEOUT_MS,
  });

/** The device's IANA time-zone name; UTC when the runtime does not say. */
export function deviceTimeZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || "UTC";
  } catch {
    return "UTC";
  }
}

export function entryParseDeps(request: ApiRequest): EntryParseDeps {
  return {
    identify: async (text) => (await loadLanguageIdentifier())(text),
    parseDate: (body: ParseDateRequest) => post(request, "/todos/parse-date", body),
    cleanTitle: (title) => post(request, "/todos/clean-title", { title }),
    now: () => new Date(),
    timeZone: deviceTimeZone,
    log: (message, error) => console.warn(message, error),
  };
}
