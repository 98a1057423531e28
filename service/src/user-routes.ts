// The signed-in user's own settings.

import type { FastifyInstance } from "fastify";
import { requireSignedIn, signedIn } from "./authenticate.js";
import { preferencesPatchSchema } from "./preferences.js";
import { patchPreferences, type JsonObject } from "./users.js";

export async function userRoutes(app: FastifyInstance): Promise<void> {
  app.addHook("onRequest", requireSignedIn);

  app.get("/users/me/preferences", async (request) => ({
    preferences: signedIn(request).user.preferences,
  }));

  app.patch(
    "/users/me/preferences",
    { schema: { body: preferencesPatchSchema } },
    async (request) => {
      const user = patchPreferences(app.db, signedIn(request).user.id, request.body as JsonObject);
      return { user, preferences: user.preferences };
    },
  );
}
