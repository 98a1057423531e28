// The signed-in user as the service describes it (GET "/auth/me" and other answers with `user`).

export type Role = "user" | "admin" | "super_admin";

/** Preference fields as stored; every one may be missing or, from older data, of another type. */
export type StoredPreferences = Record<string, unknown>;

export interface User {
  id: number;
  email: string;
  display_name: string | null;
  role: Role;
  avatar_kind?: "upload" | "generated" | (string & {}) | null;
  avatar_url?: string | null;
  avatar_style?: string | null;
  avatar_seed?: string | null;
  profile_id: string | null;
  /** Treated as {} when missing. */
  preferences?: StoredPreferences | null;
  /** Free-form; treated as {} when missing. */
  metadata?: Record<string, unknown> | null;
  [field: string]: unknown;
}

export function isAdmin(user: Pick<User, "role">): boolean {
  return user.role === "admin" || user.role === "super_admin";
}

/** The name to show: the display name, else the e-mail. */
export function shownName(user: Pick<User, "display_name" | "email">): string {
  return user.display_name?.trim() ? user.display_name : user.email;
}

function asObject(value: unknown): Record<string, unknown> {
  return value !== null && typeof value === "object" && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : {};
}

export function userPreferences(user: Pick<User, "preferences"> | null | undefined) {
  return asObject(user?.preferences);
}

export function userMetadata(user: Pick<User, "metadata"> | null | undefined) {
  return asObject(user?.metadata);
}
