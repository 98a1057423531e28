// What the quick-add line asks of the service: the date phrases of a typed text, a title tidied
// after they were cut out, and the user's hashtags and shareable friends for its suggestions.

import type { FastifyInstance } from "fastify";
import { requireSignedIn, signedIn } from "./authenticate.js";
import { cleanTitle } from "./date-phrases/clean-title.js";
import { parseDatePhrases, type ParseDateRequest } from "./date-phrases/parse.js";
import { isKnownTimeZone } from "./date-phrases/zone.js";
import { ApiFailure } from "./errors.js";
import { shareableFriends } from "./follows.js";
import { hashtagSummaries } from "./hashtags.js";
import { liveRecords } from "./sync-store.js";

/** Longer than any line a person types (the line itself takes 10,000 characters). */
const MAX_TEXT = 20_000;
/** 30 December 9999: in every time zone still a day with a four-digit year. */
const LAST_REFTIME = Date.UTC(9999, 11, 30);

const parseDateBody = {
  type: "object",
  required: ["text", "locale", "reftime", "tz"],
  additionalProperties: false,
  properties: {
    text: { type: "string", maxLength: MAX_TEXT },
    locale: { type: "string", maxLength: 35, pattern: "^[A-Za-z]{2,3}(?:[_-][A-Za-z0-9]{1,8})*$" },
    reftime: { type: "integer", minimum: 0, maximum: LAST_REFTIME },
    tz: { type: "string", minLength: 1, maxLength: 64 },
  },
};

const cleanTitleBody = {
  type: "object",
  required: ["title"],
  additionalProperties: false,
  properties: { title: { type: "string", maxLength: MAX_TEXT } },
};

const limitQuery = {
  type: "object",
  additionalProperties: false,
  properties: { limit: { type: "integer", minimum: 0, maximum: 10_000, default: 0 } },
};

export async function taskEntryRoutes(app: FastifyInstance): Promise<void> {
  app.addHook("onRequest", requireSignedIn);

  app.post("/todos/parse-date", { schema: { body: parseDateBody } }, async (request) => {
    const body = request.body as ParseDateRequest;
    if (!isKnownTimeZone(body.tz)) {
      throw new ApiFailure(422, "invalidField", "request.error.invalidField", { field: "tz" });
    }
    return { results: parseDatePhrases(body) };
  });

  app.post("/todos/clean-title", { schema: { body: cleanTitleBody } }, async (request) => {
    return cleanTitle((request.body as { title: string }).title);
  });

  // limit=0 asks for every hashtag.
  app.get("/todos/hashtags", { schema: { querystring: limitQuery } }, async (request) => {
    const userId = signedIn(request).user.id;
    const { limit } = request.query as { limit: number };
    const records = [
      ...liveRecords(app.db, userId, "todo"),
      ...liveRecords(app.db, userId, "log_item"),
    ].map((record) => record.data);
    const hashtags = hashtagSummaries(records);
    return { hashtags: limit > 0 ? hashtags.slice(0, limit) : hashtags };
  });

  // The people a mention may share a new task with; limit=0 asks for all of them.
  app.get("/todos/shareable-friends", { schema: { querystring: limitQuery } }, async (request) => {
    const { limit } = request.query as { limit: number };
    const friends = shareableFriends(app.db, signedIn(request).user.id);
    return { friends: limit > 0 ? friends.slice(0, limit) : friends };
  });
}
