// The task and log item records as the service sends them and the local store keeps them. Field
// names are the service's JSON keys. Records come from storage and from the network, so every
// field may be missing or of another type: readers check before they trust a value.

import type { RecurrenceRule } from "./recurrence/rule.js";

export type Privacy = "normal" | "public" | "private";

export interface Hashtag {
  name: string;
  color: string;
}

export interface Mention {
  id: number;
  display_name: string;
}

export interface SubtaskProgress {
  completed: number;
  total: number;
}

/** A task (entity type `todo`): its own fields, the sync metadata and what the client attaches. */
export interface Todo {
  id: number;
  client_id?: string;
  user_id?: number;
  title: string;
  description?: string | null;
  item_type?: "todo" | "link" | string;
  icon?: string | null;
  is_completed?: boolean;
  completed_at?: string | null;
  completed_by_user_id?: number | null;
  completed_by_display_name?: string | null;
  is_dropped?: boolean;
  dropped_at?: string | null;
  created_at?: string;
  position?: number | null;
  parent_todo_id?: number | null;
  subtask_position?: number | null;
  due_date?: string | null;
  due_time?: string | null;
  finish_between_start?: string | null;
  finish_between_end?: string | null;
  pinned_to_today_date?: string | null;
  someday?: boolean;
  is_stale?: boolean;
  hide_from_agenda?: boolean;
  recurrence?: RecurrenceRule | null;
  next_occurrence_date?: string | null;
  is_recurring_instance?: boolean;
  parent_recurring_id?: number | null;
  occurrence_date?: string | null;
  privacy?: Privacy | string;
  hashtags?: Hashtag[];
  mentions?: Mention[];
  coach_id?: number | null;
  theme_id?: number | null;
  duration_minutes?: number | null;
  reader_position?: unknown;
  content_extractions?: unknown[];
  comment_count?: number;
  unread_comment_count?: number;
  discussion_open?: boolean;
  processing_version?: number;
  effort_category?: string | null;
  effort_subcategory?: string | null;
  life_domain?: string | null;
  life_subdomain?: string | null;
  /** Present only on a task someone else shares with the user. */
  sharer_display_name?: string;
  parent_title?: string;
  subtasks?: Todo[];
  subtask_progress?: SubtaskProgress | null;
  sync_revision?: number;
  syncStatus?: string;
  pendingFields?: string[];
  deleted_at?: string | null;
  /** Client only: a placeholder card while a create is in flight. */
  isOptimistic?: boolean;
  /** Client only: a subtask lifted into a section on its own. */
  _surfacedParentTitle?: string;
  /** Client only: whether a private task's title and description were decrypted for display. */
  _decrypted?: boolean;
  [field: string]: unknown;
}

/** A log item: work the user has done. */
export interface LogItem {
  id: number;
  client_id?: string;
  user_id?: number;
  title: string;
  description?: string | null;
  logged_date?: string | null;
  logged_time?: string | null;
  duration_minutes?: number | null;
  coach_id?: number | null;
  privacy?: Privacy | string;
  hashtags?: Hashtag[];
  client_timezone_name?: string | null;
  client_timezone_offset?: number | null;
  created_at?: string;
  sync_revision?: number;
  syncStatus?: string;
  pendingFields?: string[];
  deleted_at?: string | null;
  /** Client only: whether a private item's title and description were decrypted for display. */
  _decrypted?: boolean;
  [field: string]: unknown;
}

/** The task list the screens hold under the `["todos"]` query key. */
export interface TodoLists {
  active: Todo[];
  completed: Todo[];
}

export const EMPTY_TODO_LISTS: TodoLists = Object.freeze({
  active: [],
  completed: [],
}) as TodoLists;

/** The fields a new task has before the creator's input is applied. */
export const TODO_DEFAULTS: Readonly<Record<string, unknown>> = Object.freeze({
  title: "",
  description: null,
  item_type: "todo",
  icon: null,
  is_completed: false,
  completed_at: null,
  is_dropped: false,
  dropped_at: null,
  position: 0,
  parent_todo_id: null,
  subtask_position: null,
  due_date: null,
  due_time: null,
  finish_between_start: null,
  finish_between_end: null,
  pinned_to_today_date: null,
  someday: false,
  is_stale: false,
  hide_from_agenda: false,
  recurrence: null,
  privacy: "normal",
  hashtags: Object.freeze([]),
  mentions: Object.freeze([]),
  coach_id: null,
  theme_id: null,
  duration_minutes: null,
  reader_position: null,
});

/** The fields a new log item has before the creator's input is applied. */
export const LOG_ITEM_DEFAULTS: Readonly<Record<string, unknown>> = Object.freeze({
  title: "",
  description: null,
  logged_date: null,
  logged_time: null,
  duration_minutes: null,
  coach_id: null,
  privacy: "normal",
  hashtags: Object.freeze([]),
  client_timezone_name: null,
  client_timezone_offset: null,
});

/** The creation defaults of an entity type; an unknown type has none. */
export function recordDefaults(entityType: string): Readonly<Record<string, unknown>> {
  if (entityType === "todo") return TODO_DEFAULTS;
  if (entityType === "log_item") return LOG_ITEM_DEFAULTS;
  return {};
}

export const isOpenTodo = (todo: Pick<Todo, "is_completed" | "is_dropped">): boolean =>
  !todo.is_completed && !todo.is_dropped;
