// The body of a goal create or change: which of its fields may change the definition. The
// definition itself is checked by the domain package's `checkGoalDefinition`, the same check the
// client reads an imported file with.

import { GoalInvalid, type GoalExpectation } from "@quorvel/domain";

/** What a refused body field must be: the definition's expectations and the body's own. */
export type BodyExpectation = GoalExpectation | "goalExpectKnownField";
export type BodyInvalid = GoalInvalid<BodyExpectation>;

type Json = Record<string, unknown>;

export const DEFINITION_FIELDS = [
  "title",
  "description",
  "icon_seed",
  "goal_type",
  "end_date",
  "conditions",
  "condition_logic",
  "configurable_fields",
  "configurable_values",
] as const;

/** Fields the service works out or keeps itself: a client may send them back; they are ignored. */
const SERVICE_FIELDS = new Set([
  "id",
  "user_id",
  "is_archived",
  "is_expired",
  "progress_pct",
  "condition_results",
  "next_hint",
  "last_progress_at",
  "position",
  "created_at",
  "updated_at",
  "owner_display_name",
  "is_added",
  "source_goal_id",
]);

export const isRecord = (value: unknown): value is Json =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** The fields of a body that may change a goal; unknown fields are refused, the service's own
 * ignored. `is_public` is kept apart: it is not part of the definition. */
export function definitionChanges(body: unknown): { changes: Json; isPublic?: boolean } {
  if (!isRecord(body)) throw new GoalInvalid(["goal"], "goalExpectObject");
  const changes: Json = {};
  let isPublic: boolean | undefined;
  for (const [key, value] of Object.entries(body)) {
    if (key === "is_public") {
      if (typeof value !== "boolean") throw new GoalInvalid([key], "goalExpectBoolean");
      isPublic = value;
    } else if ((DEFINITION_FIELDS as readonly string[]).includes(key)) {
      changes[key] = value;
    } else if (!SERVICE_FIELDS.has(key)) {
      throw new GoalInvalid<BodyExpectation>([key], "goalExpectKnownField");
    }
  }
  return isPublic === undefined ? { changes } : { changes, isPublic };
}
