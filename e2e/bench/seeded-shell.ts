// An account whose service holds many tasks, signed in once inside the shell so that its first
// sync brought them into the shell's local store: the starting point of the shell benches.

import { request } from "@playwright/test";
import { randomUUID } from "node:crypto";
import { paths } from "../shell/paths";
import { ShellSession } from "../shell/webdriver";
import { createOperation } from "../support/push-operations";
import { setServiceMode } from "../support/service-mode";
import { createAccount } from "../web/accounts";
import { SERVICE_ORIGIN } from "../support/service-origin";

const PASSWORD = "long enough";

export interface SeededShell {
  /** The data folders of the shell that holds the tasks. */
  dataHome: string;
  /** The web session cookie's value of the same account. */
  sessionCookie: string;
}

export async function seededShell(tasks: number, rowsShown: string): Promise<SeededShell> {
  await setServiceMode("up");
  const email = `bench-${Date.now()}-${randomUUID().slice(0, 8)}@example.test`;
  const service = await request.newContext({ baseURL: SERVICE_ORIGIN });
  await createAccount(service, { email, password: PASSWORD });
  const login = await service.post("/app/api/auth/login", { data: { email, password: PASSWORD } });
  const cookie = (await service.storageState()).cookies.find((c) => c.name === "quorvel_session");
  if (!login.ok() || !cookie) throw new Error("could not sign in the bench account");
  const operations = Array.from({ length: tasks }, (_, index) =>
    createOperation({ title: `Task ${index}` }),
  );
  const seeded = await service.post("/app/api/sync/push", { data: { operations } });
  if (!seeded.ok()) throw new Error(`seeding failed: ${seeded.status()}`);
  await service.dispose();

  const shell = await ShellSession.start(paths.shellBinary);
  try {
    await shell.signIn(email, PASSWORD);
    await shell.waitFor(rowsShown, 120_000);
    await shell.waitFor(`!document.querySelector('.sync-badge')`, 120_000);
  } finally {
    await shell.quit();
  }
  return { dataHome: shell.dataHome, sessionCookie: cookie.value };
}
