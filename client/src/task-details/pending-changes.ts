// What the details dialog holds while it is open: a pending set of fields the controls changed, and
// the local states of the controls that are only compared with the task on save. Nothing here is
// sent; building the patch from it is `buildSavePatch`.

import type { Privacy, RecurrenceRule, Todo } from "@quorvel/domain";

export type PendingFields = Readonly<Record<string, unknown>>;

export interface DetailsState {
  pending: PendingFields;
  description: string;
  /** The time estimate as typed. */
  durationText: string;
  icon: string | null;
  coachId: number | null;
  privacy: Privacy | string;
  themeId: number | null;
  /** The edited completion time (an ISO instant), or null while untouched. */
  completedAt: string | null;
  dueDateOn: boolean;
  finishBetweenOn: boolean;
}

const RANGE_FIELDS = ["finish_between_start", "finish_between_end"] as const;
const DUE_FIELDS = ["due_date", "due_time"] as const;

const hasText = (value: unknown): value is string => typeof value === "string" && value !== "";

/** The dialog's state as the task is now; opening the dialog starts here. */
export function initialDetailsState(task: Todo): DetailsState {
  return {
    pending: {},
    description: typeof task.description === "string" ? task.description : "",
    durationText: typeof task.duration_minutes === "number" ? String(task.duration_minutes) : "",
    icon: task.icon ?? null,
    coachId: task.coach_id ?? null,
    privacy: task.privacy ?? "normal",
    themeId: task.theme_id ?? null,
    completedAt: null,
    dueDateOn: hasText(task.due_date),
    finishBetweenOn: hasText(task.finish_between_start) || hasText(task.finish_between_end),
  };
}

export type DetailsAction =
  | { type: "title"; title: string; hashtags: string[]; mentions?: number[] }
  | { type: "someday"; on: boolean }
  | { type: "dueDateSwitch"; on: boolean }
  | { type: "dueDate"; date: string | null }
  /** "HH:MM" or "HH:MM:SS" from the time field; empty or null clears it. */
  | { type: "dueTime"; time: string | null }
  | { type: "finishBetweenSwitch"; on: boolean }
  | { type: "range"; start: string | null; end: string | null }
  | { type: "recurrence"; rule: RecurrenceRule | null }
  | { type: "hideFromAgenda"; on: boolean }
  | { type: "description"; text: string }
  | { type: "duration"; text: string }
  | { type: "icon"; icon: string | null }
  | { type: "coach"; coachId: number | null }
  | { type: "privacy"; privacy: Privacy }
  | { type: "theme"; themeId: number | null }
  | { type: "completedAt"; at: string };

function without(pending: PendingFields, fields: readonly string[]): PendingFields {
  return Object.fromEntries(Object.entries(pending).filter(([field]) => !fields.includes(field)));
}

/** "HH:MM" becomes "HH:MM:SS"; a value that already has seconds is kept. */
function storedTime(time: string | null): string | null {
  if (!time) return null;
  return time.length === 5 ? `${time}:00` : time;
}

/** The effect of one control on the dialog's state. */
export function detailsReducer(state: DetailsState, action: DetailsAction): DetailsState {
  const { pending } = state;
  switch (action.type) {
    case "title": {
      const next: Record<string, unknown> = {
        ...pending,
        title: action.title,
        hashtags: action.hashtags,
      };
      if (action.mentions) next.mentions = action.mentions;
      return { ...state, pending: next };
    }
    case "someday":
      if (!action.on) return { ...state, pending: { ...pending, someday: false } };
      return {
        ...state,
        dueDateOn: false,
        finishBetweenOn: false,
        pending: {
          ...pending,
          someday: true,
          due_date: null,
          due_time: null,
          finish_between_start: null,
          finish_between_end: null,
          recurrence: null,
          hide_from_agenda: false,
        },
      };
    case "dueDateSwitch":
      if (!action.on) return { ...state, dueDateOn: false, pending: without(pending, DUE_FIELDS) };
      return {
        ...state,
        dueDateOn: true,
        finishBetweenOn: false,
        pending: without(pending, RANGE_FIELDS),
      };
    case "dueDate":
      // The time belongs to the date: clearing the date clears it too.
      return {
        ...state,
        pending: action.date
          ? { ...pending, due_date: action.date }
          : { ...pending, due_date: null, due_time: null },
      };
    case "dueTime":
      return { ...state, pending: { ...pending, due_time: storedTime(action.time) } };
    case "finishBetweenSwitch":
      if (!action.on) {
        return { ...state, finishBetweenOn: false, pending: without(pending, RANGE_FIELDS) };
      }
      // A task never carries both a due date and a range.
      return {
        ...state,
        finishBetweenOn: true,
        dueDateOn: false,
        pending: without(pending, DUE_FIELDS),
      };
    case "range":
      return {
        ...state,
        pending: {
          ...pending,
          finish_between_start: action.start,
          finish_between_end: action.end,
        },
      };
    case "recurrence":
      return { ...state, pending: { ...pending, recurrence: action.rule } };
    case "hideFromAgenda":
      return { ...state, pending: { ...pending, hide_from_agenda: action.on } };
    case "description":
      return { ...state, description: action.text };
    case "duration":
      return { ...state, durationText: action.text };
    case "icon":
      // The plain circle is the default look, stored as no icon.
      return { ...state, icon: action.icon === "circle" ? null : action.icon };
    case "coach":
      return { ...state, coachId: action.coachId };
    case "privacy":
      return { ...state, privacy: action.privacy };
    case "theme":
      return { ...state, themeId: action.themeId };
    case "completedAt":
      return { ...state, completedAt: action.at };
  }
}
