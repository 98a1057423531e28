// The patch the details dialog saves: the pending set, settled against the switches, plus the
// local field states that differ from the task. Privacy encryption comes after this step.

import { parseTimestamp, type Mention, type Todo } from "@quorvel/domain";
import { initialDetailsState, type DetailsState } from "./pending-changes";

export type TaskPatch = Record<string, unknown>;

/** Who a save would take the task away from, for the confirmation before it. */
export interface UnshareCheck {
  /** Everyone the task is shared with now. */
  sharedWith: string[];
  /** Those of them the saved task would no longer be shared with. */
  dropped: string[];
}

export interface SavePlan {
  patch: TaskPatch;
  /** Set when the save needs the user's confirmation first. */
  unshare: UnshareCheck | null;
}

const isSet = (value: unknown) => value !== null && value !== undefined && value !== "";

/** The estimate as a whole number of minutes, or null when it is below one or not a number. */
export function durationFromText(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  const minutes = Math.round(Number(trimmed));
  return Number.isFinite(minutes) && minutes >= 1 ? minutes : null;
}

/** The id a patch's mention names: an id, or an object carrying one. */
function mentionId(value: unknown): number | null {
  if (typeof value === "number") return value;
  if (value && typeof value === "object" && typeof (value as Mention).id === "number") {
    return (value as Mention).id;
  }
  return null;
}

/** The people the saved task would no longer be shared with, or null when nobody loses it. */
export function unshareCheck(task: Todo, patch: TaskPatch): UnshareCheck | null {
  const current = (task.mentions ?? []).filter((m) => typeof m?.id === "number");
  if (current.length === 0) return null;
  let kept: Set<number>;
  // A private task is shared with nobody: making a shared task private unshares everyone.
  if (patch.privacy === "private") kept = new Set();
  else if (Array.isArray(patch.mentions)) {
    kept = new Set(patch.mentions.map(mentionId).filter((id): id is number => id !== null));
  } else return null;
  const dropped = current.filter((m) => !kept.has(m.id));
  if (dropped.length === 0) return null;
  return {
    sharedWith: current.map((m) => m.display_name),
    dropped: dropped.map((m) => m.display_name),
  };
}

/** Whether two timestamps name different instants (formats differ: "…Z" or none, fractions). */
function differentInstant(a: unknown, b: unknown): boolean {
  const at = parseTimestamp(a);
  return at === null || at !== parseTimestamp(b);
}

/**
 * The patch of a save, or null when it would change nothing. The unshare check is part of the
 * answer; whether to ask is the dialog's decision.
 */
export function buildSavePatch(task: Todo, state: DetailsState): SavePlan | null {
  const before = initialDetailsState(task);
  const patch: TaskPatch = { ...state.pending };

  if (state.dueDateOn !== before.dueDateOn) {
    if (state.dueDateOn && !isSet(patch.due_date) && !isSet(task.due_date)) {
      delete patch.due_date;
      delete patch.due_time;
    } else if (!state.dueDateOn && isSet(task.due_date)) {
      patch.due_date = null;
      patch.due_time = null;
    }
  }

  if (state.finishBetweenOn !== before.finishBetweenOn) {
    const pendingEnd = isSet(patch.finish_between_start) || isSet(patch.finish_between_end);
    const taskEnd = isSet(task.finish_between_start) || isSet(task.finish_between_end);
    if (state.finishBetweenOn && !pendingEnd && !taskEnd) {
      delete patch.finish_between_start;
      delete patch.finish_between_end;
    } else if (!state.finishBetweenOn && taskEnd) {
      patch.finish_between_start = null;
      patch.finish_between_end = null;
    }
  }

  if (state.description !== before.description) patch.description = state.description;

  const duration = durationFromText(state.durationText);
  if (duration !== (task.duration_minutes ?? null)) patch.duration_minutes = duration;

  if (state.icon !== before.icon) patch.icon = state.icon;
  if (state.coachId !== before.coachId) patch.coach_id = state.coachId;
  if (state.privacy !== before.privacy) patch.privacy = state.privacy;
  if (state.themeId !== before.themeId) patch.theme_id = state.themeId;
  if (state.completedAt !== null && differentInstant(state.completedAt, task.completed_at)) {
    patch.completed_at = state.completedAt;
  }

  if (Object.keys(patch).length === 0) return null;
  return { patch, unshare: unshareCheck(task, patch) };
}
