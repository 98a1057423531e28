import { expect } from "@playwright/test";

import { createOperation } from "../support/push-operations";
import { SERVICE_API } from "../support/service-origin";
import type { ShellSession } from "./webdriver";

/** Tasks made on another device of the shell's signed-in user: a push with the shell's token. */
export async function pushTodos(shell: ShellSession, patches: Record<string, unknown>[]) {
  const token = await shell.execute<string>(
    `return localStorage.getItem("quorvel.desktop_session_id")`,
  );
  const answer = await fetch(`${SERVICE_API}/sync/push`, {
    method: "POST",
    headers: {
      authorization: `Bearer ${token}`,
      "x-quorvel-desktop": "velvane",
      "content-type": "application/json",
    },
    body: JSON.stringify({
      operations: patches.map((patch) => createOperation(patch)),
    }),
  });
  expect(answer.status).toBe(200);
  const body = (await answer.json()) as { results: { status: string }[] };
  expect(body.results.map((result) => result.status)).toEqual(patches.map(() => "applied"));
}
