// Reads a user's preferences with every default applied, so screens never repeat the fallbacks.
// A value of the wrong type counts as absent.

import type { StoredPreferences } from "./user";

export type WeekStartDay = "monday" | "sunday";
export type NewTodoPosition = "beginning" | "end";
export const COMMUNITIES_LABELS = ["crew", "communities", "teams", "social", "network"] as const;
export type CommunitiesLabel = (typeof COMMUNITIES_LABELS)[number];

export interface Preferences {
  week_start_day: WeekStartDay;
  items_per_quorvel: number;
  items_per_later: number;
  items_per_someday: number;
  items_per_finished: number;
  new_todo_position: NewTodoPosition;
  show_hashtag_button: boolean;
  show_mention_button: boolean;
  show_timeline_night_bands: boolean;
  communities_label: CommunitiesLabel;
  enable_communities: boolean;
  enable_planning: boolean;
  timezone_offset: number | null;
  timezone_name: string | null;
  latitude: number | null;
  longitude: number | null;
  evening_hour: number | null;
  /** null means 24 (midnight). */
  end_of_day_hour: number | null;
}

const integer = (value: unknown): number | undefined =>
  typeof value === "number" && Number.isInteger(value) ? value : undefined;
const finite = (value: unknown): number | null =>
  typeof value === "number" && Number.isFinite(value) ? value : null;
const flag = (value: unknown, fallback: boolean): boolean =>
  typeof value === "boolean" ? value : fallback;
const text = (value: unknown): string | null =>
  typeof value === "string" && value !== "" ? value : null;

export function readPreferences(stored: StoredPreferences | null | undefined): Preferences {
  const p = stored ?? {};
  const pageSize = integer(p.items_per_page);
  const label = COMMUNITIES_LABELS.find((known) => known === p.communities_label);
  return {
    week_start_day: p.week_start_day === "sunday" ? "sunday" : "monday",
    items_per_quorvel: integer(p.items_per_quorvel) ?? pageSize ?? 3,
    items_per_later: integer(p.items_per_later) ?? integer(p.items_per_consider) ?? pageSize ?? 7,
    items_per_someday: integer(p.items_per_someday) ?? pageSize ?? 3,
    items_per_finished: integer(p.items_per_finished) ?? pageSize ?? 0,
    new_todo_position: p.new_todo_position === "end" ? "end" : "beginning",
    show_hashtag_button: flag(p.show_hashtag_button, false),
    show_mention_button: flag(p.show_mention_button, false),
    show_timeline_night_bands: flag(p.show_timeline_night_bands, true),
    communities_label: label ?? "crew",
    enable_communities: flag(p.enable_communities, false),
    enable_planning: flag(p.enable_planning, false),
    timezone_offset: finite(p.timezone_offset),
    timezone_name: text(p.timezone_name),
    latitude: finite(p.latitude),
    longitude: finite(p.longitude),
    evening_hour: integer(p.evening_hour) ?? null,
    end_of_day_hour: integer(p.end_of_day_hour) ?? null,
  };
}
