// The signed-in user's own settings.

import type { FastifyInstance } from "fastify";
import { requireSignedIn, signedIn } from "./authenticate.js";
import { preferencesPatchSchema } from "./preferences.js";
import { profileState, recordProfileChange } from "./sync-store.js";
import { patchPreferences, type JsonObject } from "./users.js";

const syncIdentity = (db: Parameters<typeof profileState>[0], userId: number) => {
  const { record } = profileState(db, userId);
  return { client_id: record.client_id, sync_revision: record.sync_revision };
};

export async function userRoutes(app: FastifyInstance): Promise<void> {
  app.addHook("onRequest", requireSignedIn);

  app.get("/users/me/preferences", async (request) => ({
    preferences: signedIn(request).user.preferences,
  }));

  app.patch(
    "/users/me/preferences",
    { schema: { body: preferencesPatchSchema } },
    async (request) => {
      const userId = signedIn(request).user.id;
      const patch = request.body as JsonObject;
      const user = app.db.transaction(() => {
        const patched = patchPreferences(app.db, userId, patch);
        recordProfileChange(
          app.db,
          userId,
          Object.keys(patch).map((key) => `preferences.${key}`),
        );
        return { ...patched, ...syncIdentity(app.db, userId) };
      })();
      return { user, preferences: user.preferences };
    },
  );
}
