import type { ShellSession } from "./webdriver";
import { SERVICE_ORIGIN } from "../support/service-origin";

/** The titles of the completed tasks the service holds for the shell's signed-in user. */
export async function completedTitlesOnService(shell: ShellSession): Promise<string[]> {
  const token = await shell.execute<string>(
    `return localStorage.getItem("quorvel.desktop_session_id")`,
  );
  const answer = await fetch(`${SERVICE_ORIGIN}/app/api/sync/bootstrap`, {
    headers: { authorization: `Bearer ${token}`, "x-quorvel-desktop": "velvane" },
  });
  const body = (await answer.json()) as { todos: { title: string; is_completed: unknown }[] };
  return body.todos.filter((todo) => todo.is_completed).map((todo) => todo.title);
}
