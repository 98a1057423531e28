// Follows between people: the lists of people followed, followers and requests; following,
// unfollowing, answering a request, and the followed person's per-follower permission to share
// tasks with them. Each route acts on a follow the caller is a side of, in the role the route
// names; anything else is "not found". The permission is what lets a task be shared at all:
// withdrawn (switched off, or the follow ended), the tasks shared before leave that person's
// shared list and take no more changes from them, though they keep naming them.

import type { FastifyInstance } from "fastify";
import { requireSignedIn, signedIn } from "./authenticate.js";
import { ApiFailure } from "./errors.js";
import {
  confirmRequest,
  declineRequest,
  follow,
  followerEntries,
  followingEntries,
  requestEntries,
  setSharing,
  unfollow,
} from "./follows.js";

const params = (name: string) => ({
  type: "object",
  required: [name],
  properties: { [name]: { type: "integer" } },
});

const sharingBody = {
  type: "object",
  required: ["allow_sharing"],
  additionalProperties: false,
  properties: { allow_sharing: { type: "boolean" } },
};

const notFollowing = () => new ApiFailure(404, "notFollowing", "follows.error.notFollowing");

export async function followRoutes(app: FastifyInstance): Promise<void> {
  app.addHook("onRequest", requireSignedIn);

  app.get("/follows/following", async (request) => ({
    following: followingEntries(app.db, signedIn(request).user.id),
  }));

  app.get("/follows/followers", async (request) => ({
    followers: followerEntries(app.db, signedIn(request).user.id),
  }));

  app.get("/follows/requests", async (request) => ({
    requests: requestEntries(app.db, signedIn(request).user.id),
  }));

  app.post("/follows/:userId", { schema: { params: params("userId") } }, async (request) => {
    const me = signedIn(request).user.id;
    const { userId } = request.params as { userId: number };
    if (userId === me) {
      throw new ApiFailure(422, "cannotFollowSelf", "follows.error.cannotFollowSelf");
    }
    const outcome = follow(app.db, me, userId);
    if (outcome === "no_such_user")
      throw new ApiFailure(404, "userNotFound", "user.error.notFound");
    return { follow_status: outcome };
  });

  app.delete("/follows/:userId", { schema: { params: params("userId") } }, async (request) => {
    const { userId } = request.params as { userId: number };
    if (!unfollow(app.db, signedIn(request).user.id, userId)) throw notFollowing();
    // What the caller shared with that person has left their shared list.
    app.notifications.notify(userId, "todo_updated");
    return { ok: true };
  });

  app.post(
    "/follows/requests/:requesterId/confirm",
    { schema: { params: params("requesterId") } },
    async (request) => {
      const { requesterId } = request.params as { requesterId: number };
      if (!confirmRequest(app.db, signedIn(request).user.id, requesterId)) {
        throw new ApiFailure(404, "followRequestNotFound", "follows.error.requestNotFound");
      }
      return { follow_status: "confirmed" };
    },
  );

  app.delete(
    "/follows/requests/:requesterId",
    { schema: { params: params("requesterId") } },
    async (request) => {
      const { requesterId } = request.params as { requesterId: number };
      if (!declineRequest(app.db, signedIn(request).user.id, requesterId)) {
        throw new ApiFailure(404, "followRequestNotFound", "follows.error.requestNotFound");
      }
      return { ok: true };
    },
  );

  app.patch(
    "/follows/followers/:followerId/sharing",
    { schema: { params: params("followerId"), body: sharingBody } },
    async (request) => {
      const { followerId } = request.params as { followerId: number };
      const { allow_sharing: allow } = request.body as { allow_sharing: boolean };
      const me = signedIn(request).user.id;
      if (!setSharing(app.db, me, followerId, allow)) {
        throw new ApiFailure(404, "notAFollower", "follows.error.notAFollower");
      }
      // The tasks that follower shared with the caller leave (or return to) their shared list.
      app.notifications.notify(me, "todo_updated");
      return { allow_sharing: allow };
    },
  );
}
