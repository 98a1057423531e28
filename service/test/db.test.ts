import Database from "better-sqlite3";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { openDatabase, runMigrations, type Migration } from "../src/db.js";
import { FOLLOWS_MIGRATION, shareableFriends } from "../src/follows.js";
import { MIGRATIONS } from "../src/migrations.js";

const folders: string[] = [];
afterEach(() => {
  for (const folder of folders.splice(0)) rmSync(folder, { recursive: true, force: true });
});

function tempFolder(): string {
  const folder = mkdtempSync(join(tmpdir(), "quorvel-db-test-"));
  folders.push(folder);
  return folder;
}

const notes: Migration = {
  id: "0001_notes",
  up: (db) => db.exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT NOT NULL)"),
};
const tags: Migration = {
  id: "0002_note_tags",
  up: (db) => db.exec("ALTER TABLE notes ADD COLUMN tag TEXT"),
};

describe("migrations", () => {
  it("apply in id order, once, and persist across reopening", () => {
    const dir = tempFolder();
    const first = openDatabase(dir, [tags, notes]);
    first.prepare("INSERT INTO notes (body, tag) VALUES (?, ?)").run("kept", "a");
    first.close();

    const second = openDatabase(dir, [notes, tags]);
    expect(runMigrations(second, [notes, tags])).toEqual([]);
    expect(second.prepare("SELECT body, tag FROM notes").all()).toEqual([
      { body: "kept", tag: "a" },
    ]);
    expect(second.prepare("SELECT id FROM schema_migrations ORDER BY id").all()).toEqual([
      { id: "0001_notes" },
      { id: "0002_note_tags" },
    ]);
    second.close();
  });

  it("roll a failing step back and leave it unrecorded", () => {
    const db = new Database(":memory:");
    const broken: Migration = {
      id: "0002_broken",
      up: (database) => {
        database.exec("CREATE TABLE half (id INTEGER)");
        database.exec("THIS IS NOT SQL");
      },
    };
    expect(() => runMigrations(db, [notes, broken])).toThrow();
    const tables = db
      .prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")
      .all()
      .map((row) => (row as { name: string }).name);
    expect(tables).toEqual(["notes", "schema_migrations"]);
    expect(db.prepare("SELECT id FROM schema_migrations").all()).toEqual([{ id: "0001_notes" }]);
    db.close();
  });

  it("refuse duplicate ids", () => {
    const db = new Database(":memory:");
    expect(() => runMigrations(db, [notes, { ...tags, id: "0001_notes" }])).toThrow(/unique/);
    db.close();
  });
});

describe("the follows step", () => {
  it("keeps each earlier sharing permission as a confirmed follow that allows sharing", () => {
    const db = new Database(":memory:");
    const before = MIGRATIONS.filter((migration) => migration.id < FOLLOWS_MIGRATION.id);
    runMigrations(db, before);
    const user = db.prepare(
      `INSERT INTO users (email, password_hash, profile_id, created_at)
       VALUES (?, 'x', ?, '2026-01-01T00:00:00Z') RETURNING id`,
    );
    const idOf = (name: string) => (user.get(`${name}@example.test`, name) as { id: number }).id;
    const ann = idOf("ann");
    const ben = idOf("ben");
    // Ann lets Ben share tasks with her.
    db.prepare("INSERT INTO share_permissions (user_id, sharer_id) VALUES (?, ?)").run(ann, ben);

    expect(runMigrations(db, MIGRATIONS)).toContain(FOLLOWS_MIGRATION.id);
    expect(
      db.prepare("SELECT follower_id, followed_id, status, allow_sharing FROM follows").all(),
    ).toEqual([{ follower_id: ben, followed_id: ann, status: "confirmed", allow_sharing: 1 }]);
    expect(shareableFriends(db, ben).map((friend) => friend.id)).toEqual([ann]);
    expect(shareableFriends(db, ann)).toEqual([]);
    db.close();
  });
});
