// The rows of the local database.

export type JsonObject = Record<string, unknown>;

/** What a creator gives for a new record: any of its fields, with hashtags and mentions in any
 * form the store normalises (hashtags by name, mentions by id). */
export type RecordInput<T> = {
  [Field in keyof T as Field extends "hashtags" | "mentions" ? never : Field]?: T[Field];
} & { hashtags?: unknown; mentions?: unknown };
export type SyncStatusValue = "synced" | "pending" | "conflict";
export type EntityType = "todo" | "log_item" | "user_profile";

/** A row of `todos` or `logItems`. */
export interface LocalEntityRow {
  userId: number;
  clientId: string;
  serverId: number | null;
  localId: number;
  data: JsonObject;
  revision: number;
  lastSyncedSnapshot: JsonObject | null;
  syncStatus: SyncStatusValue;
  pendingFields: string[];
  deletedAt: string | null;
}

export interface UserProfileRow {
  userId: number;
  clientId: string;
  serverId: number;
  data: JsonObject;
  revision: number;
  lastSyncedSnapshot: JsonObject;
  syncStatus: "synced" | "pending";
  pendingFields: string[];
  cachedAt: string;
}

export interface OutboxEntry {
  operationId: string;
  userId: number;
  entityType: EntityType;
  entityClientId: string;
  operation: "create" | "update" | "delete";
  serverId: number | null;
  baseRevision: number | null;
  baseSnapshot: JsonObject | null;
  patch: JsonObject;
  createdAt: string;
  status: "pending" | "failed";
  lastError?: unknown;
  /** When the entry was first sent: the service may have applied it even if no answer came. */
  sentAt?: string;
}

export interface SyncConflict {
  id: string;
  userId: number;
  entityType: EntityType;
  entityClientId: string;
  serverId: number | null;
  field: string;
  baseValue: unknown;
  serverValue: unknown;
  localValue: unknown;
  createdAt: string;
}

export interface SyncStateRecord {
  userId: number;
  cursor: number;
  lastBootstrapAt?: string;
  lastSyncAt?: string;
}

export interface MetaEntry {
  key: string;
  value: unknown;
}

export interface FocusGoalRow {
  userId: number;
  scope: string;
  id: number;
  order: number;
  data: JsonObject;
  updatedAt: string | null;
  cachedAt: string;
}

export interface FocusListRow {
  userId: number;
  id: number;
  order: number;
  data: JsonObject;
  updatedAt: string | null;
  cachedAt: string;
}

export interface KindRow {
  userId: number;
  kind: string;
  data: unknown;
  cachedAt: string;
}

export interface KnownProfileRow {
  userId: number;
  profileId: string;
  profileUserId: number | null;
  data: JsonObject;
  dailyActivity: unknown;
  cachedAt: string;
}

export interface FriendPrivacyRow {
  userId: number;
  friendId: number;
  data: unknown;
  cachedAt: string;
}

export interface ProfileActivityRow {
  userId: number;
  profileId: string;
  data: unknown;
  cachedAt: string;
}

export interface ActivityLogRow {
  userId: number;
  data: unknown;
  cachedAt: string;
}

/** What a snapshot reader hands out. */
export interface Cached<T> {
  data: T;
  cachedAt: string;
}
