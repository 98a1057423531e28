import { describe, expect, it } from "vitest";
import { toOfflineEmailPreferences, toOfflinePrivacyPreferences } from "./field-mappings";

describe("offline field mappings", () => {
  it.each<[string, (form: Record<string, unknown>) => Record<string, unknown>, object, object]>([
    [
      "privacy: every field under its preference name",
      toOfflinePrivacyPreferences,
      {
        searchable_in_communities: false,
        accessible_unauthenticated: true,
        require_follow_confirmation: false,
        disallow_timeline_visibility: true,
        hide_activity_on_profile: false,
        hide_task_summaries_on_timeline: true,
      },
      {
        privacy_searchable_in_communities: false,
        privacy_accessible_unauthenticated: true,
        privacy_require_follow_confirmation: false,
        privacy_disallow_timeline_visibility: true,
        privacy_hide_activity_on_profile: false,
        privacy_hide_task_summaries_on_timeline: true,
      },
    ],
    [
      "privacy: unknown and undefined fields are left out, null is kept",
      toOfflinePrivacyPreferences,
      {
        searchable_in_communities: null,
        hide_activity_on_profile: undefined,
        display_name: "x",
        morning_hour: 7,
      },
      { privacy_searchable_in_communities: null },
    ],
    [
      "e-mail: every field under its preference name",
      toOfflineEmailPreferences,
      {
        morning_summary: true,
        evening_summary: false,
        morning_hour: 7,
        evening_hour: 21,
        new_follower: true,
        new_shared_todo: false,
        task_completed: true,
        task_dropped: false,
        new_comment: true,
      },
      {
        email_morning_summary: true,
        email_evening_summary: false,
        email_morning_hour: 7,
        email_evening_hour: 21,
        email_new_follower: true,
        email_new_shared_todo: false,
        email_task_completed: true,
        email_task_dropped: false,
        email_new_comment: true,
      },
    ],
    [
      "e-mail: privacy fields are not e-mail fields",
      toOfflineEmailPreferences,
      { searchable_in_communities: true, evening_hour: 0 },
      { email_evening_hour: 0 },
    ],
    ["an empty form maps to nothing", toOfflinePrivacyPreferences, {}, {}],
  ])("%s", (_name, map, form, expected) => {
    expect(map(form as Record<string, unknown>)).toEqual(expected);
  });
});
