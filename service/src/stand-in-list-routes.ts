// Lists the home screen reads whose features are not built yet: what a followed friend shows on
// a timeline and the selected coaches. Nobody can select a coach yet, and friends' timelines are
// not built, so they answer as for a person who has none of that: an empty list, and "not
// followed" for a friend's privacy and timeline.

import type { FastifyInstance } from "fastify";
import { requireSignedIn } from "./authenticate.js";
import { ApiFailure } from "./errors.js";

const notFollowed = () => new ApiFailure(404, "notFollowing", "follows.error.notFollowing");

export async function standInListRoutes(app: FastifyInstance): Promise<void> {
  app.addHook("onRequest", requireSignedIn);
  app.get("/follows/privacy/:friendId", async () => {
    throw notFollowed();
  });
  app.get("/follows/p/:profileId/timeline-activity", async () => {
    throw notFollowed();
  });
  app.get("/coaches/selected", async () => ({ coaches: [] }));
}
