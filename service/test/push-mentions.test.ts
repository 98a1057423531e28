// Mentions in pushed tasks: who can be found through them and what a failure tells the pusher.

import { randomUUID } from "node:crypto";
import { describe, expect, it } from "vitest";
import { API, errorDetail, insertFollow, insertSignedInUser, serverFixture } from "./helpers.js";

const server = serverFixture();

let serial = 0;
const newUser = (displayName: string | null) =>
  insertSignedInUser(server.app.db, `mention-${++serial}@example.test`, displayName);

/** `user` lets `sharer`, who follows them, share tasks with them. */
function allow(user: { id: number }, sharer: { id: number }) {
  insertFollow(server.app.db, sharer, user, { allowSharing: true });
}

function pushMentions(headers: Record<string, string>, mentions: unknown[]) {
  return server.app.inject({
    method: "POST",
    url: `${API}/sync/push`,
    headers,
    payload: {
      operations: [
        {
          operation_id: randomUUID(),
          entity_type: "todo",
          operation: "create",
          entity_client_id: randomUUID(),
          patch: { title: "Together", mentions },
        },
      ],
    },
  });
}

interface PushAnswer {
  results: { entity: { mentions: unknown }; failed_shares: string[] }[];
}

describe("mentions", () => {
  it("shares with people who allow it and names only people the pusher knows of, never by e-mail", async () => {
    const ann = newUser("Ann");
    const ben = newUser("Ben"); // allows Ann to share with him
    const dan = newUser("Dan"); // Ann allows Dan, but Dan does not allow Ann
    const nameless = newUser(null); // as Dan, without a display name
    const strangers = [newUser("Stranger"), newUser(null)];
    allow(ben, ann);
    allow(ann, dan);
    allow(ann, nameless);

    // Every account id there is, as an attacker would try.
    const everyone = Array.from({ length: serial + 5 }, (_, index) => index + 1);
    const response = await pushMentions(ann.headers, everyone);
    expect(response.statusCode, response.body).toBe(200);
    const [result] = (response.json() as PushAnswer).results;
    expect(result?.entity.mentions).toEqual([{ id: ben.id, display_name: "Ben" }]);
    expect(result?.failed_shares).toHaveLength(2);
    expect(result?.failed_shares[0]).toBe("Dan");
    for (const person of [ann, ben, dan, nameless, ...strangers]) {
      expect(response.body).not.toContain(person.email);
    }
    expect(response.body).not.toContain("Stranger");
  });

  it("refuses more mentions than a task can hold, storing nothing", async () => {
    const ann = newUser("Ann");
    const response = await pushMentions(
      ann.headers,
      Array.from({ length: 51 }, (_, index) => index + 1),
    );
    expect(response.statusCode).toBe(422);
    expect(errorDetail(response.json()).message).toContain("operations.0.patch.mentions");
    const boot = await server.app.inject({
      method: "GET",
      url: `${API}/sync/bootstrap`,
      headers: ann.headers,
    });
    expect(boot.json().todos).toEqual([]);
  });
});

describe("the people a user may share with", () => {
  it("are suggested by the same names a mention gets, never by e-mail", async () => {
    const ann = newUser("Ann");
    const ben = newUser(null);
    allow(ben, ann);
    const boot = await server.app.inject({
      method: "GET",
      url: `${API}/sync/bootstrap`,
      headers: ann.headers,
    });
    const [friend] = boot.json().suggestions.shareable_friends as { display_name: string }[];
    expect(boot.body).not.toContain(ben.email);
    const mention = await pushMentions(ann.headers, [ben.id]);
    expect((mention.json() as PushAnswer).results[0]?.entity.mentions).toEqual([
      { id: ben.id, display_name: friend?.display_name },
    ]);
  });
});
