// Serves the web client's build under /app. Client routes ("/app/settings") get index.html so a
// reload lands in the client's router; missing files (anything with an extension) stay 404.

import fastifyStatic from "@fastify/static";
import type { FastifyInstance, FastifyReply, FastifyRequest } from "fastify";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { errorBody } from "./errors.js";
import { isEmbeddablePage, pagePolicyOfFile } from "./page-policy.js";

export const WEB_PREFIX = "/app/";
export const API_PREFIX = "/app/api";

function cacheControlFor(filePath: string): string {
  // Bundles carry a content hash in their name; everything else may change with a deployment.
  return filePath.includes("/assets/") ? "public, max-age=31536000, immutable" : "no-cache";
}

function isClientRoute(request: FastifyRequest): boolean {
  if (request.method !== "GET" && request.method !== "HEAD") return false;
  const path = request.url.split("?")[0] ?? "";
  if (!path.startsWith(WEB_PREFIX)) return false;
  if (path === API_PREFIX || path.startsWith(`${API_PREFIX}/`)) return false;
  const lastSegment = path.slice(path.lastIndexOf("/") + 1);
  return !lastSegment.includes(".");
}

export async function registerWebClient(app: FastifyInstance, webDist: string): Promise<void> {
  await app.register(fastifyStatic, {
    root: webDist,
    prefix: WEB_PREFIX,
    wildcard: true,
    index: ["index.html"],
    cacheControl: false,
    setHeaders: (res, filePath) => {
      res.setHeader("cache-control", cacheControlFor(filePath));
    },
  });

  // Nothing the service sends is to be taken for another type than it says. The client's one
  // page (every HTML answer is index.html) carries its policy, whichever route served it.
  const page = join(webDist, "index.html");
  app.addHook("onSend", async (request, reply) => {
    reply.header("x-content-type-options", "nosniff");
    if (!String(reply.getHeader("content-type") ?? "").startsWith("text/html")) return;
    if (!existsSync(page)) return;
    const embeddable = isEmbeddablePage(request.url);
    reply.header("content-security-policy", pagePolicyOfFile(page, app.publicOrigin, embeddable));
    if (!embeddable) reply.header("x-frame-options", "DENY");
  });

  // The client's router writes its home page without the slash ("/app?stream=later"); the query
  // (the stream's tab) must survive the redirect.
  app.get("/app", (request, reply) => {
    const query = request.url.indexOf("?");
    const search = query < 0 ? "" : request.url.slice(query);
    return reply.redirect(search.length > 1 ? `${WEB_PREFIX}${search}` : WEB_PREFIX, 302);
  });

  app.setNotFoundHandler((request: FastifyRequest, reply: FastifyReply) => {
    if (isClientRoute(request)) {
      if (!existsSync(join(webDist, "index.html"))) {
        return reply.code(503).send(errorBody(request, "webClientMissing"));
      }
      return reply.sendFile("index.html");
    }
    return reply.code(404).send(errorBody(request, "notFound"));
  });
}
