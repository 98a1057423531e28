// What the sync steps accept from the service before they touch the store. An answer that is not
// the contract's shape (a proxy's error page, an empty body) or that belongs to another account
// (a session switched in another tab) fails the run and changes nothing.

import { isObject } from "./normalize";
import type { JsonObject } from "./types";

/** The service's answer cannot be used; the run fails as a sync issue, not as "offline". */
export class SyncAnswerError extends Error {
  override readonly name = "SyncAnswerError";
}

const isCount = (value: unknown): value is number =>
  typeof value === "number" && Number.isFinite(value) && value >= 0;

function malformed(what: string): never {
  throw new SyncAnswerError(`The server's ${what} is not in the expected form`);
}

function otherAccount(what: string): never {
  throw new SyncAnswerError(`The server's ${what} belongs to another account than this one`);
}

/** A task or log item of the user, or a user record that is the user's own. */
function checkOwner(record: JsonObject, userId: number, what: string, ownKey = "user_id") {
  if (Number(record[ownKey]) !== userId) otherAccount(what);
}

/** Records without a client id cannot be told apart; they are left out. */
export const identifiable = (record: JsonObject) =>
  record.client_id !== undefined && record.client_id !== null && String(record.client_id) !== "";

export interface CheckedBootstrap {
  body: JsonObject;
  todos: JsonObject[];
  logItems: JsonObject[];
  cursor: number;
}

export function checkBootstrap(body: unknown, userId: number): CheckedBootstrap {
  const what = "bootstrap answer";
  if (!isObject(body)) malformed(what);
  const { todos, log_items: logItems, cursor, user } = body;
  if (!Array.isArray(todos) || !Array.isArray(logItems) || !isCount(cursor)) malformed(what);
  if (user !== undefined && (!isObject(user) || Number(user.id) !== userId)) otherAccount(what);
  const records = (list: unknown[]) => list.filter(isObject).filter(identifiable);
  const checked = { body, todos: records(todos), logItems: records(logItems), cursor };
  for (const record of [...checked.todos, ...checked.logItems]) checkOwner(record, userId, what);
  return checked;
}

export interface CheckedPage {
  events: { entity_type: string; entity: JsonObject }[];
  cursor: number;
  hasMore: boolean;
}

export function checkChangesPage(page: unknown, userId: number, after: number): CheckedPage {
  const what = "change feed page";
  if (!isObject(page) || !Array.isArray(page.events)) malformed(what);
  if (page.user_id !== undefined && Number(page.user_id) !== userId) otherAccount(what);
  const hasMore = page.has_more === true;
  if (!isCount(page.cursor)) {
    throw new SyncAnswerError(`The server's ${what} has no cursor`);
  }
  if (hasMore && page.cursor <= after) {
    throw new SyncAnswerError(
      `The server's ${what} has more to come but its cursor does not advance`,
    );
  }
  const events: CheckedPage["events"] = [];
  for (const event of page.events) {
    if (!isObject(event) || !isObject(event.entity)) continue;
    const type = String(event.entity_type);
    if (type === "user_profile") checkOwner(event.entity, userId, what, "id");
    else if (!identifiable(event.entity)) continue;
    else checkOwner(event.entity, userId, what);
    events.push({ entity_type: type, entity: event.entity });
  }
  return { events, cursor: page.cursor, hasMore };
}

export interface CheckedResult extends JsonObject {
  operation_id: string;
}

/** The push answer's results that name an operation; every record in them must be the user's. */
export function checkPushResponse(body: unknown, userId: number): CheckedResult[] {
  const what = "push answer";
  if (!isObject(body) || !Array.isArray(body.results) || !isCount(body.cursor)) malformed(what);
  const results = body.results.filter(
    (result): result is CheckedResult =>
      isObject(result) && typeof result.operation_id === "string",
  );
  for (const result of results) {
    if (!isObject(result.entity)) continue;
    if (result.entity_type === "user_profile") checkOwner(result.entity, userId, what, "id");
    else checkOwner(result.entity, userId, what);
  }
  return results;
}
