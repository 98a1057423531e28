// The activity log's events as the service sends them, and the few the sidebar shows.

import { parseTimestamp } from "@quorvel/domain";

export interface ActivityActor {
  id?: number;
  display_name?: string | null;
  profile_id?: string | null;
  avatar_kind?: string | null;
  avatar_style?: string | null;
  avatar_seed?: string | null;
  avatar_url?: string | null;
}

export interface ActivityEvent {
  id: number | string;
  type: string;
  title_key?: string | null;
  title_args?: Record<string, unknown> | null;
  subtitle?: string | null;
  actor?: ActivityActor | null;
  timestamp?: string | null;
  is_seen?: boolean;
  event_key?: string | null;
  current_count?: number | null;
  target?: { report_id?: number | null; log_item_id?: number | null } | null;
}

export interface ActivityLogAnswer {
  events: ActivityEvent[];
}

/** How many events the sidebar shows. */
export const SHOWN_EVENTS = 5;

/** The events of an answer that look like events; anything else in the list is skipped. */
export function eventsOf(answer: unknown): ActivityEvent[] {
  const list =
    answer !== null && typeof answer === "object" ? (answer as { events?: unknown }).events : null;
  if (!Array.isArray(list)) return [];
  return list.filter(
    (event): event is ActivityEvent =>
      event !== null &&
      typeof event === "object" &&
      (typeof event.id === "number" || typeof event.id === "string") &&
      typeof event.type === "string",
  );
}

/** The first five events of the answer, oldest first; events without a time last. */
export function shownEvents(answer: unknown): ActivityEvent[] {
  const first = eventsOf(answer).slice(0, SHOWN_EVENTS);
  const at = (event: ActivityEvent) => parseTimestamp(event.timestamp) ?? Infinity;
  return first
    .map((event, index) => ({ event, index }))
    .sort((a, b) => at(a.event) - at(b.event) || a.index - b.index)
    .map(({ event }) => event);
}
