import { describe, expect, it } from "vitest";
import type { OfflineDiagnostics } from "../../offline/database";
import {
  badgeAlarming,
  badgeLabel,
  badgeShown,
  debugInfo,
  issueRows,
  relativeTime,
  summaryText,
  type Translate,
} from "./status-text";
import type { SyncIssue } from "../../offline/sync-runner/sync-issue";

/** The English defaults with their values filled in, as the catalogue would give them. */
const t: Translate = (_key, fallback, values = {}) =>
  fallback.replace(/\{\{(\w+)\}\}/g, (_m, name: string) => String(values[name]));

const issue: SyncIssue = {
  phase: "push outbox: send queued operations",
  name: "ApiError",
  message: "Internal Server Error",
  occurredAt: "2026-03-04T10:11:12.000Z",
  diagnostics: null,
};

const status = (fields: Partial<Parameters<typeof badgeLabel>[0]> = {}) => ({
  online: true,
  syncing: false,
  error: null,
  pendingCount: 0,
  conflictCount: 0,
  userId: 7,
  ...fields,
});

describe("the sync badge", () => {
  it.each<[string, Partial<Parameters<typeof badgeLabel>[0]>, string, boolean, boolean]>([
    [
      "a run beats everything",
      { syncing: true, conflictCount: 2, error: issue, pendingCount: 3 },
      "Syncing · 3",
      true,
      true,
    ],
    ["conflicts beat an error", { conflictCount: 1, error: issue }, "Conflict", true, true],
    [
      "an error beats pending entries",
      { error: issue, pendingCount: 2 },
      "Sync issue · 2",
      true,
      true,
    ],
    [
      "pending entries, offline",
      { pendingCount: 1, online: false },
      "Pending sync · 1",
      true,
      false,
    ],
    ["nothing to tell while online", {}, "Up to date", false, false],
    ["offline and nothing pending", { online: false }, "Offline", true, false],
    ["nobody signed in", { online: false, userId: null }, "Offline", false, false],
  ])("%s → %s", (_name, fields, label, shown, alarming) => {
    expect(badgeLabel(status(fields), t)).toBe(label);
    expect(badgeShown(status(fields))).toBe(shown);
    expect(badgeAlarming(status(fields))).toBe(alarming);
  });
});

describe("the panel's summary", () => {
  it.each<[string, Partial<Parameters<typeof badgeLabel>[0]>, string]>([
    [
      "three changes without a network",
      { pendingCount: 3, online: false },
      "3 changes waiting to sync. They will sync when the server is reachable.",
    ],
    ["one change online", { pendingCount: 1 }, "1 change waiting to sync."],
    ["a run with nothing pending", { syncing: true }, "Checking for changes."],
    ["online, nothing pending", {}, "No conflicts."],
    [
      "offline, nothing pending",
      { online: false },
      "Sync is paused until the server is reachable.",
    ],
  ])("%s", (_name, fields, text) => {
    expect(summaryText(status(fields), t, "en")).toBe(text);
  });

  it("picks the Czech plural form by count", () => {
    const keys: string[] = [];
    const recording: Translate = (key, fallback, values) => {
      keys.push(key);
      return t(key, fallback, values);
    };
    for (const pendingCount of [1, 3, 5]) summaryText(status({ pendingCount }), recording, "cs");
    expect(keys).toEqual([
      "syncStatus.pendingChanges.one",
      "syncStatus.pendingChanges.few",
      "syncStatus.pendingChanges.other",
    ]);
  });

  it.each([
    ["2026-03-04T10:10:00Z", "2 minutes ago"],
    ["2026-03-04T10:11:40Z", "20 seconds ago"],
    ["2026-03-02T09:00:00Z", "2 days ago"],
    ["2026-03-04T10:11:57Z", "now"],
  ])("tells %s as %s", (iso, text) => {
    expect(relativeTime(iso, new Date("2026-03-04T10:12:00Z"), "en")).toBe(text);
  });
});

const diagnostics: OfflineDiagnostics = {
  dbName: "quorvel-offline",
  ostraVersion: 9,
  indexedDbAvailable: true,
  rawVersion: null,
  expectedStores: ["meta", "todos", "outbox"],
  presentStores: ["meta"],
  missingStores: ["todos", "outbox"],
  missingIndexes: { meta: ["byUser", "byKind"], outbox: ["status"] },
  error: "VersionError: the database is newer",
};

describe("the error block", () => {
  it("names what is unknown and says None for nothing missing", () => {
    const rows = issueRows(
      {
        ...issue,
        name: null,
        diagnostics: { ...diagnostics, rawVersion: 9, missingStores: [], missingIndexes: {} },
      },
      t,
      "en",
    );
    expect(rows.map((row) => [row.label, row.value])).toEqual([
      ["Phase", "push outbox: send queued operations"],
      ["Error", "Unknown"],
      ["Time", new Date(issue.occurredAt).toLocaleTimeString("en", { timeStyle: "medium" })],
      ["DB version", "raw 9 / app 9"],
      ["Missing stores", "None"],
      ["Missing indexes", "None"],
    ]);
  });

  it("lists missing stores and indexes, and an unopened database's version as unknown", () => {
    const rows = Object.fromEntries(
      issueRows({ ...issue, diagnostics }, t, "en").map((row) => [row.label, row.value]),
    );
    expect(rows).toMatchObject({
      Error: "ApiError",
      "DB version": "raw unknown / app 9",
      "Missing stores": "todos, outbox",
      "Missing indexes": "meta: byUser, byKind; outbox: status",
    });
  });

  it("has no database rows without diagnostics", () => {
    expect(issueRows(issue, t, "en").map((row) => row.label)).toEqual(["Phase", "Error", "Time"]);
  });

  it("copies the issue as JSON in two-space indentation, with or without diagnostics", () => {
    expect(debugInfo(issue)).toBe(
      [
        "{",
        '  "phase": "push outbox: send queued operations",',
        '  "errorName": "ApiError",',
        '  "message": "Internal Server Error",',
        '  "occurredAt": "2026-03-04T10:11:12.000Z",',
        '  "database": null',
        "}",
      ].join("\n"),
    );
    expect(JSON.parse(debugInfo({ ...issue, diagnostics }))).toEqual({
      phase: issue.phase,
      errorName: "ApiError",
      message: "Internal Server Error",
      occurredAt: issue.occurredAt,
      database: {
        dbName: "quorvel-offline",
        ostraVersion: 9,
        rawVersion: null,
        indexedDbAvailable: true,
        expectedStores: ["meta", "todos", "outbox"],
        presentStores: ["meta"],
        missingStores: ["todos", "outbox"],
        missingIndexes: { meta: ["byUser", "byKind"], outbox: ["status"] },
        diagnosticError: "VersionError: the database is newer",
      },
    });
    const { error: _none, ...healthy } = diagnostics;
    expect(
      JSON.parse(debugInfo({ ...issue, diagnostics: healthy })).database.diagnosticError,
    ).toBeNull();
  });
});
