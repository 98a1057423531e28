// Settings forms name their fields for the screen; offline changes go through the preferences
// object, whose keys carry the area's prefix.

type Form = Record<string, unknown>;

const PRIVACY_FIELDS = [
  "searchable_in_communities",
  "accessible_unauthenticated",
  "require_follow_confirmation",
  "disallow_timeline_visibility",
  "hide_activity_on_profile",
  "hide_task_summaries_on_timeline",
] as const;

const EMAIL_FIELDS = [
  "morning_summary",
  "evening_summary",
  "morning_hour",
  "evening_hour",
  "new_follower",
  "new_shared_todo",
  "task_completed",
  "task_dropped",
  "new_comment",
] as const;

/** Only the known fields with a defined value, under their preference names. */
function mapped(form: Form, fields: readonly string[], prefix: string): Form {
  const preferences: Form = {};
  for (const name of fields) {
    if (Object.hasOwn(form, name) && form[name] !== undefined) {
      preferences[`${prefix}${name}`] = form[name];
    }
  }
  return preferences;
}

export const toOfflinePrivacyPreferences = (form: Form): Form =>
  mapped(form, PRIVACY_FIELDS, "privacy_");

export const toOfflineEmailPreferences = (form: Form): Form => mapped(form, EMAIL_FIELDS, "email_");
