// Switches the stand-in service between answering, stopped, hanging and behind a failing proxy
// (see service-supervisor.mjs).

export type ServiceMode = "up" | "down" | "hang" | "bad-gateway";

export const SUPERVISOR_ORIGIN = `http://127.0.0.1:${process.env.QUORVEL_SUPERVISOR_PORT ?? 19019}`;

export async function setServiceMode(mode: ServiceMode): Promise<void> {
  const answer = await fetch(`${SUPERVISOR_ORIGIN}/mode/${mode}`, { method: "POST" });
  if (!answer.ok)
    throw new Error(`the supervisor could not switch to ${mode}: ${await answer.text()}`);
}
