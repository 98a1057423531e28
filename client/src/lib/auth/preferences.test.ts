import { describe, expect, it } from "vitest";
import { readPreferences, type Preferences } from "./preferences";

const DEFAULTS: Preferences = {
  week_start_day: "monday",
  items_per_quorvel: 3,
  items_per_later: 7,
  items_per_someday: 3,
  items_per_finished: 0,
  new_todo_position: "beginning",
  show_hashtag_button: false,
  show_mention_button: false,
  show_timeline_night_bands: true,
  communities_label: "crew",
  enable_communities: false,
  enable_planning: false,
  timezone_offset: null,
  timezone_name: null,
  latitude: null,
  longitude: null,
  evening_hour: null,
  end_of_day_hour: null,
};

describe("readPreferences", () => {
  it.each([undefined, null, {}])("applies every default to %j", (stored) => {
    expect(readPreferences(stored)).toEqual(DEFAULTS);
  });

  it.each<[string, Record<string, unknown>, Partial<Preferences>]>([
    [
      "the older common page size fills the four sections",
      { items_per_page: 10 },
      { items_per_quorvel: 10, items_per_later: 10, items_per_someday: 10, items_per_finished: 10 },
    ],
    [
      "each section's own size wins",
      {
        items_per_page: 10,
        items_per_quorvel: 1,
        items_per_later: 2,
        items_per_someday: 0,
        items_per_finished: 4,
      },
      { items_per_quorvel: 1, items_per_later: 2, items_per_someday: 0, items_per_finished: 4 },
    ],
    [
      "the older name of the later size comes before the page size",
      { items_per_page: 10, items_per_consider: 5 },
      { items_per_quorvel: 10, items_per_later: 5, items_per_someday: 10, items_per_finished: 10 },
    ],
    [
      "sizes that are not integers count as absent",
      { items_per_page: "10", items_per_quorvel: 2.5, items_per_later: null },
      {},
    ],
    ["sunday", { week_start_day: "sunday" }, { week_start_day: "sunday" }],
    ["an unknown week start", { week_start_day: "friday" }, {}],
    ["new tasks at the end", { new_todo_position: "end" }, { new_todo_position: "end" }],
    ["any other position", { new_todo_position: "middle" }, {}],
    [
      "switches",
      {
        show_hashtag_button: true,
        show_mention_button: true,
        show_timeline_night_bands: false,
        enable_communities: true,
        enable_planning: true,
      },
      {
        show_hashtag_button: true,
        show_mention_button: true,
        show_timeline_night_bands: false,
        enable_communities: true,
        enable_planning: true,
      },
    ],
    ["switches given as text", { show_timeline_night_bands: "false", enable_planning: "true" }, {}],
    ...(["crew", "communities", "teams", "social", "network"] as const).map(
      (label): [string, Record<string, unknown>, Partial<Preferences>] => [
        `label ${label}`,
        { communities_label: label },
        { communities_label: label },
      ],
    ),
    ["an unknown label", { communities_label: "Teams" }, {}],
    [
      "location and schedule",
      {
        timezone_offset: 5.75,
        timezone_name: "Asia/Kathmandu",
        latitude: 27.72,
        longitude: 85.32,
        evening_hour: 20,
        end_of_day_hour: 26,
      },
      {
        timezone_offset: 5.75,
        timezone_name: "Asia/Kathmandu",
        latitude: 27.72,
        longitude: 85.32,
        evening_hour: 20,
        end_of_day_hour: 26,
      },
    ],
    [
      "a zero offset is kept",
      { timezone_offset: 0, latitude: 0 },
      { timezone_offset: 0, latitude: 0 },
    ],
    [
      "unusable location and hours",
      { timezone_offset: "1", timezone_name: "", latitude: Number.NaN, evening_hour: 20.5 },
      {},
    ],
  ])("%s", (_name, stored, changed) => {
    expect(readPreferences(stored)).toEqual({ ...DEFAULTS, ...changed });
  });
});
