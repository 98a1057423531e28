// Follows: who may start one, who confirms it, who decides whether a follower may share tasks,
// and what the follower's list then says.

import { describe, expect, it } from "vitest";
import { API, errorDetail, insertSignedInUser, serverFixture } from "./helpers.js";

const server = serverFixture();

let serial = 0;
const newUser = (displayName: string | null) =>
  insertSignedInUser(server.app.db, `follows-${++serial}@example.test`, displayName);
type User = ReturnType<typeof newUser>;

const call = (
  user: User | null,
  method: "GET" | "POST" | "PATCH" | "DELETE",
  url: string,
  payload?: object,
) =>
  server.app.inject({
    method,
    url: `${API}${url}`,
    ...(user ? { headers: user.headers } : {}),
    ...(payload ? { payload } : {}),
  });

function requireApproval(user: User) {
  server.app.db
    .prepare("UPDATE users SET preferences = ? WHERE id = ?")
    .run(JSON.stringify({ privacy_require_follow_confirmation: true }), user.id);
}

interface FollowingEntry {
  id: number;
  display_name: string;
  profile_id: string;
  visibility: string;
  follow_status: string;
  show_in_timeline: boolean;
}

async function following(user: User): Promise<FollowingEntry[]> {
  const response = await call(user, "GET", "/follows/following");
  expect(response.statusCode, response.body).toBe(200);
  return (response.json() as { following: FollowingEntry[] }).following;
}

const shareable = (follower: User, followed: User) =>
  server.app.db
    .prepare("SELECT allow_sharing FROM follows WHERE follower_id = ? AND followed_id = ?")
    .get(follower.id, followed.id) as { allow_sharing: number } | undefined;

describe("following someone", () => {
  it("is confirmed at once, or pending when the followed person approves followers", async () => {
    const ann = newUser("Ann");
    const ben = newUser("Ben");
    const cat = newUser("Cat");
    requireApproval(cat);
    expect((await call(ann, "POST", `/follows/${ben.id}`)).statusCode).toBe(200);
    expect((await call(ann, "POST", `/follows/${cat.id}`)).json()).toEqual({
      follow_status: "pending",
    });
    // Following again changes nothing (and does not confirm a pending request).
    expect((await call(ann, "POST", `/follows/${cat.id}`)).json()).toEqual({
      follow_status: "pending",
    });
    const list = await following(ann);
    expect(list.map((entry) => [entry.display_name, entry.follow_status])).toEqual([
      ["Ben", "confirmed"],
      ["Cat", "pending"],
    ]);
    expect(list[1]).toMatchObject({ visibility: "request_only", show_in_timeline: false });
    expect(JSON.stringify(list)).not.toContain(ben.email);
    expect(await following(ben)).toEqual([]);
  });

  it.each([
    ["oneself", (me: User) => me.id, 422],
    ["an unknown account", () => 999_999, 404],
  ])("refuses following %s", async (_name, target, status) => {
    const me = newUser("Me");
    const response = await call(me, "POST", `/follows/${target(me)}`);
    expect(response.statusCode).toBe(status);
    errorDetail(response.json());
    expect(await following(me)).toEqual([]);
  });

  it("needs a signed-in caller", async () => {
    const ben = newUser("Ben");
    expect((await call(null, "POST", `/follows/${ben.id}`)).statusCode).toBe(401);
  });
});

describe("confirming a request", () => {
  it("is the followed person's alone, and only for a pending request", async () => {
    const ann = newUser("Ann");
    const cat = newUser("Cat");
    const eve = newUser("Eve");
    requireApproval(cat);
    await call(ann, "POST", `/follows/${cat.id}`);
    // The requester cannot confirm their own request, nor can a third person.
    expect((await call(ann, "POST", `/follows/requests/${ann.id}/confirm`)).statusCode).toBe(404);
    expect((await call(eve, "POST", `/follows/requests/${ann.id}/confirm`)).statusCode).toBe(404);
    expect((await following(ann))[0]?.follow_status).toBe("pending");

    expect((await call(cat, "POST", `/follows/requests/${ann.id}/confirm`)).statusCode).toBe(200);
    expect((await following(ann))[0]?.follow_status).toBe("confirmed");
    // Nothing is pending any longer.
    expect((await call(cat, "POST", `/follows/requests/${ann.id}/confirm`)).statusCode).toBe(404);
  });
});

describe("letting a follower share tasks", () => {
  it("is set by the followed person on a confirmed follower only", async () => {
    const ann = newUser("Ann");
    const ben = newUser("Ben");
    const cat = newUser("Cat");
    requireApproval(cat);
    await call(ann, "POST", `/follows/${ben.id}`);
    await call(ann, "POST", `/follows/${cat.id}`);

    // The follower cannot grant it to themselves.
    const forged = await call(ann, "PATCH", `/follows/followers/${ann.id}/sharing`, {
      allow_sharing: true,
    });
    expect(forged.statusCode).toBe(404);
    // A pending request grants nothing yet.
    const early = await call(cat, "PATCH", `/follows/followers/${ann.id}/sharing`, {
      allow_sharing: true,
    });
    expect(early.statusCode).toBe(404);
    expect(shareable(ann, cat)?.allow_sharing).toBe(0);
    // Someone who does not follow cannot be granted it.
    const stranger = await call(ann, "PATCH", `/follows/followers/${ben.id}/sharing`, {
      allow_sharing: true,
    });
    expect(stranger.statusCode).toBe(404);

    const granted = await call(ben, "PATCH", `/follows/followers/${ann.id}/sharing`, {
      allow_sharing: true,
    });
    expect(granted.json()).toEqual({ allow_sharing: true });
    expect(shareable(ann, ben)?.allow_sharing).toBe(1);
    await call(ben, "PATCH", `/follows/followers/${ann.id}/sharing`, { allow_sharing: false });
    expect(shareable(ann, ben)?.allow_sharing).toBe(0);
  });

  it.each([{}, { allow_sharing: "yes" }, { allow_sharing: true, extra: 1 }])(
    "refuses a malformed body %j and changes nothing",
    async (body) => {
      const ann = newUser("Ann");
      const ben = newUser("Ben");
      await call(ann, "POST", `/follows/${ben.id}`);
      const response = await call(ben, "PATCH", `/follows/followers/${ann.id}/sharing`, body);
      expect(response.statusCode).toBeGreaterThanOrEqual(400);
      expect(response.statusCode).toBeLessThan(500);
      expect(shareable(ann, ben)?.allow_sharing).toBe(0);
    },
  );
});

describe("the followed person's lists", () => {
  it("name confirmed followers with their sharing switch, and pending requesters apart", async () => {
    const cat = newUser("Cat");
    const ann = newUser("Ann");
    const ben = newUser(null);
    requireApproval(cat);
    await call(ann, "POST", `/follows/${cat.id}`);
    await call(ben, "POST", `/follows/${cat.id}`);
    await call(cat, "POST", `/follows/requests/${ann.id}/confirm`);
    await call(cat, "PATCH", `/follows/followers/${ann.id}/sharing`, { allow_sharing: true });

    const followers = (await call(cat, "GET", "/follows/followers")).json() as {
      followers: Record<string, unknown>[];
    };
    expect(followers.followers).toEqual([
      expect.objectContaining({ id: ann.id, display_name: "Ann", allow_sharing: true }),
    ]);
    expect(typeof followers.followers[0]?.confirmed_at).toBe("string");
    const requests = (await call(cat, "GET", "/follows/requests")).json() as {
      requests: Record<string, unknown>[];
    };
    expect(requests.requests).toEqual([
      expect.objectContaining({ requester_id: ben.id, requester_visibility: "public" }),
    ]);
    expect(String(requests.requests[0]?.requester_display_name)).toMatch(/^@/);
    // Nobody else reads them.
    expect((await call(ann, "GET", "/follows/followers")).json()).toEqual({ followers: [] });
    expect((await call(ann, "GET", "/follows/requests")).json()).toEqual({ requests: [] });
    expect(JSON.stringify([followers, requests])).not.toContain("@example.test");
  });
});

describe("unfollowing", () => {
  it("ends the follow and the sharing permission it carried", async () => {
    const ann = newUser("Ann");
    const ben = newUser("Ben");
    await call(ann, "POST", `/follows/${ben.id}`);
    await call(ben, "PATCH", `/follows/followers/${ann.id}/sharing`, { allow_sharing: true });
    expect((await call(ann, "DELETE", `/follows/${ben.id}`)).statusCode).toBe(200);
    expect(await following(ann)).toEqual([]);
    expect(shareable(ann, ben)).toBeUndefined();
    // Following again starts without the old permission.
    await call(ann, "POST", `/follows/${ben.id}`);
    expect(shareable(ann, ben)?.allow_sharing).toBe(0);
  });
});
