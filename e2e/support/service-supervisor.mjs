// Runs the stand-in service for the end-to-end suite and lets tests take it away the ways a
// person meets an unreachable service: stopped (connections refused), hanging (connections
// accepted, never answered) or behind a proxy that answers with an error page. The service's
// address is fixed in the desktop build, so the stand-ins take over its port.
//
// Control (loopback only): POST http://127.0.0.1:<QUORVEL_SUPERVISOR_PORT>/mode/<name> with
// name = up | down | hang | bad-gateway; the answer comes once the mode holds.

import { spawn } from "node:child_process";
import { createServer as createHttpServer } from "node:http";
import { createServer as createTcpServer } from "node:net";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const HOST = "127.0.0.1";
const SERVICE_PORT = Number(process.env.QUORVEL_SERVICE_PORT ?? 19010);
const CONTROL_PORT = Number(process.env.QUORVEL_SUPERVISOR_PORT ?? 19019);
const HEALTH = `http://${HOST}:${SERVICE_PORT}/app/api/health`;

const BAD_GATEWAY_PAGE =
  "<!doctype html><html><head><title>502 Bad Gateway</title></head>" +
  "<body><h1>502 Bad Gateway</h1><p>The upstream server is not answering.</p></body></html>";

let mode = "down";
/** The running service process, or the stand-in server holding its port. */
let child = null;
let standIn = null;
const hanging = new Set();

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function healthy() {
  try {
    return (await fetch(HEALTH, { signal: AbortSignal.timeout(1000) })).ok;
  } catch {
    return false;
  }
}

async function startService() {
  child = spawn(process.execPath, [join(ROOT, "service", "dist", "main.js")], {
    cwd: ROOT,
    env: process.env,
    stdio: ["ignore", "ignore", "inherit"],
  });
  const started = child;
  started.once("exit", () => {
    if (child === started) child = null;
  });
  for (let i = 0; i < 300; i++) {
    if (await healthy()) return;
    if (child !== started) throw new Error("the service exited while starting");
    await sleep(100);
  }
  throw new Error(`the service did not answer on ${HEALTH}`);
}

async function stopService() {
  const running = child;
  if (!running) return;
  const exited = new Promise((r) => running.once("exit", r));
  running.kill("SIGTERM");
  await Promise.race([exited, sleep(5000)]);
  if (child === running) running.kill("SIGKILL");
  await exited;
  child = null;
}

async function stopStandIn() {
  const server = standIn;
  if (!server) return;
  standIn = null;
  for (const socket of hanging) socket.destroy();
  hanging.clear();
  await new Promise((r) => server.close(r));
}

function listen(server) {
  return new Promise((resolveListen, reject) => {
    server.once("error", reject);
    server.listen(SERVICE_PORT, HOST, () => resolveListen());
  });
}

const standIns = {
  // Accepts every connection and never writes a byte.
  hang: () =>
    createTcpServer((socket) => {
      hanging.add(socket);
      socket.on("error", () => {});
      socket.on("close", () => hanging.delete(socket));
    }),
  "bad-gateway": () =>
    createHttpServer((_request, response) => {
      response.writeHead(502, { "content-type": "text/html; charset=utf-8" });
      response.end(BAD_GATEWAY_PAGE);
    }),
};

async function setMode(next) {
  if (next === mode) return;
  await stopStandIn();
  await stopService();
  mode = "down";
  if (next === "up") await startService();
  else if (next in standIns) {
    standIn = standIns[next]();
    await listen(standIn);
  }
  mode = next;
}

const MODES = new Set(["up", "down", "hang", "bad-gateway"]);
let queue = Promise.resolve();

const control = createHttpServer((request, response) => {
  const wanted = /^\/mode\/([\w-]+)$/.exec(request.url ?? "")?.[1];
  if (request.method === "GET" && request.url === "/mode") {
    response.end(JSON.stringify({ mode }));
    return;
  }
  if (request.method !== "POST" || !wanted || !MODES.has(wanted)) {
    response.writeHead(404).end();
    return;
  }
  queue = queue
    .then(() => setMode(wanted))
    .then(
      () => response.end(JSON.stringify({ mode })),
      (error) => response.writeHead(500).end(String(error)),
    );
});

async function shutdown() {
  await stopStandIn().catch(() => {});
  await stopService().catch(() => {});
  process.exit(0);
}
process.on("SIGTERM", shutdown);
process.on("SIGINT", shutdown);

control.listen(CONTROL_PORT, HOST, () => {
  setMode("up").catch((error) => {
    console.error(error);
    process.exit(1);
  });
});
