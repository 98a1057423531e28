import fastifyCookie from "@fastify/cookie";
import fastifyWebsocket from "@fastify/websocket";
import Fastify, { type FastifyInstance, type FastifyServerOptions } from "fastify";
import { apiRoutes } from "./api.js";
import {
  DEFAULT_AUTH_SETTINGS,
  DEFAULT_BODY_LIMIT,
  DEFAULT_PORT,
  loopbackOrigin,
  type AuthSettings,
} from "./config.js";
import { devRoutes } from "./dev-routes.js";
import { openDatabase, type Migration, type SqliteDatabase } from "./db.js";
import { installErrorHandler } from "./errors.js";
import { installHostCheck } from "./host-check.js";
import type { OutgoingMail } from "./mail.js";
import { MIGRATIONS } from "./migrations.js";
import { NotificationHub } from "./notifications.js";
import { AssessmentQueue } from "./task-assessment.js";
import { installValidators } from "./validation.js";
import { API_PREFIX, registerWebClient } from "./web-client.js";

declare module "fastify" {
  interface FastifyInstance {
    db: SqliteDatabase;
    authSettings: AuthSettings;
    /** Where people reach the service; mailed links point here. */
    publicOrigin: string;
    /** The automatic assessment of tasks, run after the change that asks for it. */
    assessments: AssessmentQueue;
    /** Sees each outgoing mail after it is stored (a local run prints it). */
    mailSink: ((message: OutgoingMail) => void) | null;
  }
}

export interface BuildServerOptions {
  webDist: string;
  dataDir: string;
  bodyLimit?: number;
  logger?: FastifyServerOptions["logger"];
  migrations?: readonly Migration[];
  auth?: Partial<AuthSettings>;
  /** Defaults to the loopback service on its usual port. */
  publicOrigin?: string;
  /** Sees each outgoing mail after it is stored. */
  mailSink?: (message: OutgoingMail) => void;
  /** Whether tasks are assessed after each change (default on). Tests of exact revisions and
   * socket messages turn it off: an assessment is a later revision with its own message. */
  assessTasks?: boolean;
  /** How long a notification socket may take to authenticate (tests shorten it). */
  socketAuthTimeoutMs?: number;
}

export async function buildServer(options: BuildServerOptions): Promise<FastifyInstance> {
  const app = Fastify({
    logger: options.logger ?? false,
    bodyLimit: options.bodyLimit ?? DEFAULT_BODY_LIMIT,
  });

  const db = openDatabase(options.dataDir, options.migrations ?? MIGRATIONS);
  app.decorate("db", db);
  const authSettings = { ...DEFAULT_AUTH_SETTINGS, ...options.auth };
  app.decorate("authSettings", authSettings);
  app.addHook("onClose", async () => {
    await app.assessments.close();
    db.close();
  });

  const publicOrigin = options.publicOrigin ?? loopbackOrigin(DEFAULT_PORT);
  app.decorate("publicOrigin", publicOrigin);
  app.decorate("mailSink", options.mailSink ?? null);

  installErrorHandler(app);
  installValidators(app);
  await app.register(fastifyCookie);
  app.decorateRequest("signedIn", null);
  app.decorate("notifications", new NotificationHub(options.socketAuthTimeoutMs));
  const assessments = new AssessmentQueue(db, app.notifications);
  app.decorate("assessments", assessments);
  if (options.assessTasks === false) await assessments.close();
  else assessments.scheduleStale();
  await app.register(fastifyWebsocket);
  // After the socket plugin, whose own hooks must see a refused upgrade to close its socket.
  installHostCheck(app, publicOrigin);
  await registerWebClient(app, options.webDist);
  await app.register(apiRoutes, { prefix: API_PREFIX });
  if (authSettings.devRoutes) await app.register(devRoutes, { prefix: "/__dev" });
  return app;
}
