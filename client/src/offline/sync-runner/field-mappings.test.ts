import { describe, expect, it } from "vitest";
import { toOfflineEmailPreferences, toOfflinePrivacyPreferences } from "./field-mappings";

describe("offline field mappings", () => {
  it.each<[string, (form: Record<string, unknown>) => Record<string, unknown>, object, object]>([
    [
      "privacy: a known field under its preference name",
      toOfflinePrivacyPreferences,
      { hide_activity_on_profile: false },
      { privacy_hide_activity_on_profile: false },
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
      "e-mail: a known field under its preference name",
      toOfflineEmailPreferences,
      { morning_hour: 7 },
      { email_morning_hour: 7 },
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
