// The service requests of task entry, and the parse dependencies bound to them.

import type { ApiRequest } from "../../lib/api";
import type { EntryParseDeps, ParseDateRequest } from "./date-parse";
import { loadLanguageIdentifier } from "./language-identifier";

const post = (request: ApiRequest, path: string, body: unknown) =>
  request<unknown>(path, { method: "POST", body: JSON.stringify(body) });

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
