// What PATCH "/users/me/preferences" accepts: the known preference fields with their types and
// ranges, plus the privacy_… and e-mail_… switches. Anything else is refused, so a typo never
// lands silently in someone's preferences.

const count = { type: "integer", minimum: 0, maximum: 50 } as const;
const flag = { type: "boolean" } as const;
const orNull = <T extends object>(schema: T) => ({ anyOf: [schema, { type: "null" }] }) as const;

export const preferencesPatchSchema = {
  type: "object",
  additionalProperties: false,
  properties: {
    week_start_day: { type: "string", enum: ["monday", "sunday"] },
    items_per_page: count,
    items_per_quorvel: count,
    items_per_later: count,
    items_per_consider: count,
    items_per_someday: count,
    items_per_finished: count,
    new_todo_position: { type: "string", enum: ["beginning", "end"] },
    show_hashtag_button: flag,
    show_mention_button: flag,
    show_timeline_night_bands: flag,
    communities_label: {
      type: "string",
      enum: ["crew", "communities", "teams", "social", "network"],
    },
    enable_communities: flag,
    enable_planning: flag,
    // Whether the task details show the automatic assessment; absent means off.
    show_assessments: flag,
    timezone_offset: orNull({ type: "number", minimum: -14, maximum: 14 }),
    timezone_name: orNull({ type: "string", minLength: 1, maxLength: 64 }),
    latitude: orNull({ type: "number", minimum: -90, maximum: 90 }),
    longitude: orNull({ type: "number", minimum: -180, maximum: 180 }),
    evening_hour: orNull({ type: "integer", minimum: 0, maximum: 23 }),
    // Past midnight the day may run on to 03:00 (27).
    end_of_day_hour: orNull({ type: "integer", minimum: 0, maximum: 27 }),
  },
  patternProperties: {
    "^privacy_[a-z0-9_]{1,60}$": flag,
    "^email_[a-z0-9_]{1,60}$": { type: ["boolean", "integer"] },
  },
} as const;
