import { loadConfig, loopbackOrigin } from "./config.js";
import { mailLines, type OutgoingMail } from "./mail.js";
import { buildServer } from "./server.js";

const config = loadConfig(process.env);
const mailbox = config.auth.devRoutes ? `${loopbackOrigin(config.port)}/__dev/mail` : undefined;
const printMail = (message: OutgoingMail) => process.stdout.write(mailLines(message, mailbox));
const app = await buildServer({
  webDist: config.webDist,
  dataDir: config.dataDir,
  publicOrigin: config.publicOrigin,
  auth: config.auth,
  mailSink: config.printMail ? printMail : undefined,
  logger: { level: process.env.QUORVEL_SERVICE_LOG_LEVEL ?? "info" },
});

let closing = false;
for (const signal of ["SIGINT", "SIGTERM"] as const) {
  process.once(signal, () => {
    if (closing) return;
    closing = true;
    app.close().then(
      () => process.exit(0),
      () => process.exit(1),
    );
  });
}

try {
  await app.listen({ host: config.host, port: config.port });
  app.log.info(
    { webDist: config.webDist, dataDir: config.dataDir, publicOrigin: config.publicOrigin },
    "Quorvel stand-in service ready",
  );
} catch (error) {
  app.log.error(error);
  await app.close();
  process.exit(1);
}
