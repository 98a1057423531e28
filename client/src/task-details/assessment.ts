// The tooltip of a task's assessment: pending, failed, or its effort and life-domain categories.

import type { Todo } from "@quorvel/domain";

export type AssessmentText =
  { kind: "pending" } | { kind: "failed" } | { kind: "done"; effort: string; domain: string };

const words = (value: unknown, fallback: string): string =>
  typeof value === "string" && value.trim() !== "" ? value.replaceAll("_", " ") : fallback;

/** "category > subcategory", underscores as blanks; a missing category is "unknown". */
function pair(category: unknown, subcategory: unknown): string {
  const sub = words(subcategory, "");
  return sub ? `${words(category, "unknown")} > ${sub}` : words(category, "unknown");
}

export function assessmentText(task: Todo): AssessmentText {
  const version = typeof task.processing_version === "number" ? task.processing_version : 0;
  if (version === 0) return { kind: "pending" };
  if (version < 0) return { kind: "failed" };
  return {
    kind: "done",
    effort: pair(task.effort_category, task.effort_subcategory),
    domain: pair(task.life_domain, task.life_subdomain),
  };
}
