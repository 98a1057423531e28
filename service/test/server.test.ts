import { existsSync } from "node:fs";
import { join } from "node:path";
import type { FastifyInstance } from "fastify";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { buildServer } from "../src/server.js";
import { FIXTURE_INDEX, makeWorkspace } from "./helpers.js";

let workspace: ReturnType<typeof makeWorkspace>;
let app: FastifyInstance;

beforeEach(async () => {
  workspace = makeWorkspace();
  app = await buildServer({
    webDist: workspace.webDist,
    dataDir: workspace.dataDir,
    bodyLimit: 1024,
  });
  // A body-reading route lets the tests reach the JSON parser and the body limit.
  app.post("/app/api/__echo", async (request) => ({ received: request.body }));
  await app.ready();
});

afterEach(async () => {
  await app.close();
  workspace.cleanup();
});

describe("API", () => {
  it("answers health", async () => {
    const response = await app.inject({ method: "GET", url: "/app/api/health" });
    expect(response.statusCode).toBe(200);
    expect(response.headers["content-type"]).toMatch(/^application\/json/);
    expect(response.json()).toEqual({ status: "ok" });
  });

  it.each([
    ["GET", "/app/api/nothing-here"],
    ["GET", "/app/api/deep/unknown/path"],
    ["GET", "/app/api"],
    ["POST", "/app/api/nothing-here"],
    ["DELETE", "/app/api/health"],
    ["GET", "/elsewhere"],
  ])("answers %s %s with the not-found shape", async (method, url) => {
    const response = await app.inject({ method: method as "GET", url });
    expect(response.statusCode).toBe(404);
    expect(response.json()).toEqual({ detail: "Not Found" });
  });

  it.each(['{"title": ', "{'single': 1}", "not json"])(
    "answers a malformed JSON body %j with 400 and a detail",
    async (payload) => {
      const response = await app.inject({
        method: "POST",
        url: "/app/api/__echo",
        headers: { "content-type": "application/json" },
        payload,
      });
      expect(response.statusCode).toBe(400);
      expect(response.json()).toEqual({ detail: "Malformed JSON body" });
    },
  );

  it("accepts a well-formed body and refuses one over the limit with 413", async () => {
    const ok = await app.inject({
      method: "POST",
      url: "/app/api/__echo",
      payload: { title: "Water the plants" },
    });
    expect(ok.json()).toEqual({ received: { title: "Water the plants" } });

    const tooLarge = await app.inject({
      method: "POST",
      url: "/app/api/__echo",
      payload: { title: "x".repeat(2048) },
    });
    expect(tooLarge.statusCode).toBe(413);
    expect(tooLarge.json()).toEqual({ detail: "Request body is too large" });
  });
});

describe("web client under /app", () => {
  // The client's router writes the home page as "/app?stream=later": a reload must keep the tab.
  it.each([
    ["/app", "/app/"],
    ["/app?stream=later", "/app/?stream=later"],
    ["/app?stream=shared&x=%2F%3F", "/app/?stream=shared&x=%2F%3F"],
  ])("redirects %s to %s, keeping the query", async (url, location) => {
    const response = await app.inject({ method: "GET", url });
    expect(response.statusCode).toBe(302);
    expect(response.headers.location).toBe(location);
  });

  it.each(["/app/", "/app/planning", "/app/settings/profile?tab=1", "/app/u/42"])(
    "serves index.html for the client route %s",
    async (url) => {
      const response = await app.inject({ method: "GET", url });
      expect(response.statusCode).toBe(200);
      expect(response.headers["content-type"]).toMatch(/^text\/html/);
      expect(response.body).toBe(FIXTURE_INDEX);
    },
  );

  it("serves built files with their types and caching", async () => {
    const script = await app.inject({ method: "GET", url: "/app/assets/index-abc123.js" });
    expect(script.statusCode).toBe(200);
    expect(script.headers["content-type"]).toMatch(/javascript/);
    expect(script.headers["cache-control"]).toContain("immutable");

    const catalogue = await app.inject({ method: "GET", url: "/app/locales/cs/common.json" });
    expect(catalogue.headers["content-type"]).toMatch(/^application\/json/);
    expect(catalogue.json()).toEqual({ app: { name: "Quorvel" } });
    expect(catalogue.headers["cache-control"]).toBe("no-cache");
  });

  it("answers a missing file (with an extension) with 404, not the page", async () => {
    const response = await app.inject({ method: "GET", url: "/app/assets/missing-123.js" });
    expect(response.statusCode).toBe(404);
    expect(response.json()).toEqual({ detail: "Not Found" });
  });
});

describe("data folder", () => {
  it("is created with the SQLite file and the migrations table", () => {
    expect(existsSync(join(workspace.dataDir, "quorvel.sqlite"))).toBe(true);
    const table = app.db
      .prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'schema_migrations'")
      .get();
    expect(table).toEqual({ name: "schema_migrations" });
  });
});
