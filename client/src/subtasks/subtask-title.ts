// What a typed subtask title may be before it is sent: not blank, and no longer than the service
// accepts (counted in characters, as the service counts them, after trimming).

export const MAX_SUBTASK_TITLE_LENGTH = 1000;

export type SubtaskTitleProblem = "empty" | "tooLong";

export function checkSubtaskTitle(text: string): {
  title: string;
  problem: SubtaskTitleProblem | null;
} {
  const title = text.trim();
  if (title === "") return { title, problem: "empty" };
  if ([...title].length > MAX_SUBTASK_TITLE_LENGTH) return { title, problem: "tooLong" };
  return { title, problem: null };
}

/** The message for a refused title: translation key, English text and its values. */
export function subtaskTitleError(problem: SubtaskTitleProblem): {
  key: string;
  english: string;
  values?: Record<string, unknown>;
} {
  return problem === "empty"
    ? { key: "todo.subtaskTitleEmpty", english: "A subtask needs a title" }
    : {
        key: "todo.subtaskTitleTooLong",
        english: "A subtask title can be at most {{max}} characters long",
        values: { max: MAX_SUBTASK_TITLE_LENGTH },
      };
}
