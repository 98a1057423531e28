import type { Todo } from "@quorvel/domain";
import { describe, expect, it } from "vitest";
import { assessmentText } from "./assessment";

const task = (fields: Partial<Todo>): Todo => ({ id: 1, title: "t", ...fields });

describe("the assessment tooltip", () => {
  it.each([
    [{}, { kind: "pending" }],
    [{ processing_version: 0 }, { kind: "pending" }],
    [{ processing_version: -1 }, { kind: "failed" }],
    [
      {
        processing_version: 2,
        effort_category: "deep_work",
        effort_subcategory: "writing_code",
        life_domain: "career",
        life_subdomain: "side_projects",
      },
      { kind: "done", effort: "deep work > writing code", domain: "career > side projects" },
    ],
    [
      { processing_version: 1, effort_subcategory: "errand", life_domain: "home" },
      { kind: "done", effort: "unknown > errand", domain: "home" },
    ],
  ])("%j", (fields, text) => {
    expect(assessmentText(task(fields))).toEqual(text);
  });
});
