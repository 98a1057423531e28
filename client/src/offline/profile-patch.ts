// Applies a profile change to a user record the way the service does, including the fields that
// follow from it (summary e-mails, visibility, avatar).

import { isObject } from "./normalize";
import type { JsonObject } from "./types";

const PREFERENCE = "preferences.";
export const GENERATED_AVATAR_STYLE = "facetta";

export function applyProfilePatch(record: JsonObject, patch: JsonObject): JsonObject {
  const preferences: JsonObject = { ...(isObject(record.preferences) ? record.preferences : {}) };
  const result: JsonObject = { ...record, preferences };
  let privacyChanged = false;
  for (const [key, value] of Object.entries(patch)) {
    if (key.startsWith(PREFERENCE)) {
      const name = key.slice(PREFERENCE.length);
      preferences[name] = value;
      if (name.startsWith("privacy_")) privacyChanged = true;
    } else {
      result[key] = value;
    }
  }
  if (`${PREFERENCE}timezone_offset` in patch && patch[`${PREFERENCE}timezone_offset`] === null) {
    preferences.email_morning_summary = false;
    preferences.email_evening_summary = false;
  }
  if (privacyChanged && !("visibility" in patch)) {
    result.visibility =
      preferences.privacy_searchable_in_communities === false
        ? "private"
        : preferences.privacy_require_follow_confirmation === true
          ? "request_only"
          : "public";
  }
  if ("avatar_kind" in patch && patch.avatar_kind === null) {
    result.avatar_style = null;
    result.avatar_seed = null;
    result.avatar_url = null;
  }
  if (patch.avatar_kind === "generated") {
    result.avatar_style = patch.avatar_style ?? GENERATED_AVATAR_STYLE;
    result.avatar_url = null;
  }
  return result;
}

/** The local value of a pending profile field ("preferences.<name>" reads that preference). */
export function profileFieldValue(record: JsonObject, field: string): unknown {
  if (field.startsWith(PREFERENCE)) {
    const preferences = isObject(record.preferences) ? record.preferences : {};
    return preferences[field.slice(PREFERENCE.length)];
  }
  return record[field];
}
