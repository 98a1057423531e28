// The words of the sync badge and panel, chosen from the status alone so that they can be
// checked without drawing anything.

import type { OfflineDiagnostics } from "../../offline/database";
import type { SyncConflict } from "../../offline/types";
import type { SyncIssue } from "../../offline/sync-runner/sync-issue";
import type { SyncStatus } from "../../offline/sync-runner/sync-status";

/** A translation lookup: key, English default, values. */
export type Translate = (key: string, fallback: string, values?: Record<string, unknown>) => string;

type StatusFields = Pick<
  SyncStatus,
  "online" | "syncing" | "error" | "pendingCount" | "conflictCount" | "userId"
>;

/** First match wins; with pending entries a middle dot and the count follow. */
export function badgeLabel(status: StatusFields, t: Translate): string {
  const word = status.syncing
    ? t("syncStatus.syncing", "Syncing")
    : status.conflictCount > 0
      ? t("syncStatus.conflict", "Conflict")
      : status.error
        ? t("syncStatus.issue", "Sync issue")
        : status.pendingCount > 0
          ? t("syncStatus.pending", "Pending sync")
          : status.online
            ? t("syncStatus.upToDate", "Up to date")
            : t("syncStatus.offline", "Offline");
  return status.pendingCount > 0 ? `${word} · ${status.pendingCount}` : word;
}

/** The badge shows only for a signed-in user with something worth telling. */
export const badgeShown = (status: StatusFields): boolean =>
  status.userId !== null &&
  (status.syncing ||
    status.pendingCount > 0 ||
    status.conflictCount > 0 ||
    status.error !== null ||
    !status.online);

export const badgeAlarming = (status: StatusFields): boolean =>
  status.conflictCount > 0 || status.error !== null;

const PENDING_DEFAULTS: Record<string, string> = {
  one: "{{count}} change waiting to sync.",
  other: "{{count}} changes waiting to sync.",
};

/** The line under the conflicts' place when there are none. */
export function summaryText(status: StatusFields, t: Translate, language: string): string {
  if (status.pendingCount > 0) {
    const category = pluralCategory(language, status.pendingCount);
    const count = t(
      `syncStatus.pendingChanges.${category}`,
      PENDING_DEFAULTS[category] ?? "{{count}} changes waiting to sync.",
      { count: status.pendingCount },
    );
    if (status.online) return count;
    return `${count} ${t("syncStatus.pendingOffline", "They will sync when the server is reachable.")}`;
  }
  if (status.online && status.syncing) return t("syncStatus.checking", "Checking for changes.");
  if (status.online) return t("syncStatus.noConflicts", "No conflicts.");
  return t("syncStatus.paused", "Sync is paused until the server is reachable.");
}

const CATEGORIES = new Set(["one", "few", "many", "other"]);

function pluralCategory(language: string, count: number): string {
  let category: string;
  try {
    category = new Intl.PluralRules(language).select(count);
  } catch {
    category = count === 1 ? "one" : "other";
  }
  return CATEGORIES.has(category) ? category : "other";
}

const UNITS: [Intl.RelativeTimeFormatUnit, number][] = [
  ["day", 86_400_000],
  ["hour", 3_600_000],
  ["minute", 60_000],
];

/** "5 minutes ago" in the given language. */
export function relativeTime(iso: string, now: Date, language: string): string {
  const elapsed = new Date(iso).getTime() - now.getTime();
  const format = new Intl.RelativeTimeFormat(language, { numeric: "always" });
  for (const [unit, size] of UNITS) {
    if (Math.abs(elapsed) >= size) return format.format(Math.trunc(elapsed / size), unit);
  }
  // A sync a moment ago reads "now", not "0 seconds ago".
  const seconds = Math.trunc(elapsed / 1000);
  if (Math.abs(seconds) < 10) {
    return new Intl.RelativeTimeFormat(language, { numeric: "auto" }).format(0, "second");
  }
  return format.format(seconds, "second");
}

export function conflictKind(conflict: Pick<SyncConflict, "entityType">, t: Translate): string {
  if (conflict.entityType === "todo") return t("syncStatus.kindTodo", "Todo");
  if (conflict.entityType === "log_item") return t("syncStatus.kindLogItem", "Log item");
  return t("syncStatus.kindProfile", "Profile");
}

/** A conflict's value as text; nothing for no value. */
export function valueText(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (typeof value === "string") return value;
  return JSON.stringify(value);
}

export interface IssueRow {
  label: string;
  value: string;
}

/** The rows of the error block. */
export function issueRows(issue: SyncIssue, t: Translate, language: string): IssueRow[] {
  const rows: IssueRow[] = [
    { label: t("syncStatus.phase", "Phase"), value: issue.phase },
    {
      label: t("syncStatus.errorName", "Error"),
      value: issue.name ?? t("syncStatus.unknown", "Unknown"),
    },
    {
      label: t("syncStatus.time", "Time"),
      value: new Date(issue.occurredAt).toLocaleTimeString(language, { timeStyle: "medium" }),
    },
  ];
  const db = issue.diagnostics;
  if (!db) return rows;
  const none = t("syncStatus.none", "None");
  const indexes = Object.entries(db.missingIndexes)
    .filter(([, names]) => names.length > 0)
    .map(([store, names]) => `${store}: ${names.join(", ")}`);
  rows.push(
    {
      label: t("syncStatus.dbVersion", "DB version"),
      value: t("syncStatus.dbVersionValue", "raw {{raw}} / app {{app}}", {
        raw: db.rawVersion ?? t("syncStatus.unknownVersion", "unknown"),
        app: db.ostraVersion,
      }),
    },
    {
      label: t("syncStatus.missingStores", "Missing stores"),
      value: db.missingStores.length > 0 ? db.missingStores.join(", ") : none,
    },
    {
      label: t("syncStatus.missingIndexes", "Missing indexes"),
      value: indexes.length > 0 ? indexes.join("; ") : none,
    },
  );
  return rows;
}

function databaseInfo(db: OfflineDiagnostics) {
  return {
    dbName: db.dbName,
    ostraVersion: db.ostraVersion,
    rawVersion: db.rawVersion,
    indexedDbAvailable: db.indexedDbAvailable,
    expectedStores: db.expectedStores,
    presentStores: db.presentStores,
    missingStores: db.missingStores,
    missingIndexes: db.missingIndexes,
    diagnosticError: db.error ?? null,
  };
}

/** What "Copy debug info" copies and "Debug details" shows. */
export function debugInfo(issue: SyncIssue): string {
  return JSON.stringify(
    {
      phase: issue.phase,
      errorName: issue.name,
      message: issue.message,
      occurredAt: issue.occurredAt,
      database: issue.diagnostics ? databaseInfo(issue.diagnostics) : null,
    },
    null,
    2,
  );
}
