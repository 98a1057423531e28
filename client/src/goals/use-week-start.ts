import type { WeekStart } from "@quorvel/domain";
import { useCurrentUser } from "../lib/auth/current-user";
import { userPreferences } from "../lib/auth/user";

/** The user's week start: Sunday only when the preference says so. */
export function useWeekStart(): WeekStart {
  const preferences = userPreferences(useCurrentUser().data);
  return preferences.week_start_day === "sunday" ? "sunday" : "monday";
}
