// Pushed fields are held to the same rules as the direct routes: names the record really has,
// values the settings routes would accept.

import { randomUUID } from "node:crypto";
import { describe, expect, it } from "vitest";
import { API, errorDetail, insertSignedInUser, serverFixture } from "./helpers.js";

const server = serverFixture();

let serial = 0;
const newUser = () =>
  insertSignedInUser(server.app.db, `validation-${++serial}@example.test`, "Ann");

function push(headers: Record<string, string>, operation: object) {
  return server.app.inject({
    method: "POST",
    url: `${API}/sync/push`,
    headers,
    payload: { operations: [{ operation_id: randomUUID(), ...operation }] },
  });
}

async function profileUpdate(patch: object) {
  const ann = newUser();
  const boot = await server.app.inject({
    method: "GET",
    url: `${API}/sync/bootstrap`,
    headers: ann.headers,
  });
  const user = boot.json().user;
  const response = await push(ann.headers, {
    entity_type: "user_profile",
    operation: "update",
    entity_client_id: user.client_id,
    server_id: ann.id,
    base_revision: user.sync_revision,
    base_snapshot: null,
    patch,
  });
  const after = await server.app.inject({
    method: "GET",
    url: `${API}/auth/me`,
    headers: ann.headers,
  });
  return { response, before: user, after: after.json().user };
}

describe("pushed task and log item fields", () => {
  it.each(["constructor", "toString", "hasOwnProperty", "valueOf"])(
    "refuses the inherited name %s",
    async (field) => {
      const ann = newUser();
      for (const entity_type of ["todo", "log_item"]) {
        const response = await push(ann.headers, {
          entity_type,
          operation: "create",
          entity_client_id: randomUUID(),
          patch: { title: "x", [field]: "y" },
        });
        expect(response.statusCode).toBe(422);
        expect(errorDetail(response.json()).message).toContain(`operations.0.patch.${field}`);
      }
    },
  );
});

describe("pushed profile changes", () => {
  it.each<[string, object]>([
    ["a display name of 1 MiB", { display_name: "A".repeat(1024 * 1024) }],
    ["a display name that is not text", { display_name: 7 }],
    ["a javascript: avatar", { avatar_kind: "upload", avatar_url: "javascript:alert(1)" }],
    ["a data: avatar", { avatar_url: "data:image/svg+xml,<svg onload=alert(1)>" }],
    ["an avatar kind nobody draws", { avatar_kind: "<script>" }],
    ["a page size as text", { "preferences.items_per_page": "lots" }],
    ["a page size out of range", { "preferences.items_per_page": 100000 }],
    ["a week that starts on Friday", { "preferences.week_start_day": "friday" }],
    ["a preference that does not exist", { "preferences.anything": 1 }],
    ["an inherited preference name", { "preferences.constructor": 1 }],
    [
      "a privacy switch that is not a flag",
      { "preferences.privacy_searchable_in_communities": "no" },
    ],
  ])("refuses %s and keeps the profile as it was", async (_name, patch) => {
    const { response, before, after } = await profileUpdate(patch);
    expect(response.statusCode).toBe(422);
    expect(errorDetail(response.json()).message).toContain(
      `operations.0.patch.${Object.keys(patch).at(-1)}`,
    );
    expect(after).toMatchObject({
      display_name: before.display_name,
      avatar_url: before.avatar_url,
      preferences: before.preferences,
    });
  });

  it("accepts what the settings pages send", async () => {
    const patch = {
      display_name: "Annie",
      avatar_kind: "upload",
      avatar_url: "https://pictures.example.test/ann.png",
      "preferences.items_per_page": 20,
      "preferences.week_start_day": "sunday",
      "preferences.timezone_offset": null,
      "preferences.privacy_searchable_in_communities": false,
      "preferences.email_morning_summary": true,
    };
    const { response, after } = await profileUpdate(patch);
    expect(response.statusCode, response.body).toBe(200);
    expect(after).toMatchObject({
      display_name: "Annie",
      avatar_url: "https://pictures.example.test/ann.png",
      preferences: {
        items_per_page: 20,
        week_start_day: "sunday",
        timezone_offset: null,
        privacy_searchable_in_communities: false,
        email_morning_summary: true,
      },
    });
  });
});
