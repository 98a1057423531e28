// Runs the rule-based assessment of tasks after the change that asked for it has been written
// and answered, so an assessment never delays or fails a person's change. The result is a new
// revision of the task that enters the change feed, announced on the owner's sockets.
//
// `processing_version`: absent or 0 while pending, the classifier's version when done, -1 when
// the assessment failed. A private task's text is encrypted and never classified: it is marked
// done with no category (null fields), which the client shows as "unknown".

import type { SqliteDatabase } from "./db.js";
import type { NotificationHub } from "./notifications.js";
import {
  assessTask,
  RULE_BASED_ASSESSMENT_VERSION,
  type Assessment,
} from "./rule-based-assessment.js";
import { findRecordById, type StoredRecord, updateRecord as update } from "./sync-store.js";

export type Classifier = (title: string, hashtags: readonly string[]) => Assessment;

const NOT_APPLICABLE = {
  effort_category: null,
  effort_subcategory: null,
  life_domain: null,
  life_subdomain: null,
};

const hashtagNames = (value: unknown): string[] =>
  (Array.isArray(value) ? value : [])
    .map((tag: unknown) =>
      typeof tag === "string"
        ? tag
        : tag !== null &&
            typeof tag === "object" &&
            typeof (tag as { name?: unknown }).name === "string"
          ? (tag as { name: string }).name
          : null,
    )
    .filter((name): name is string => name !== null);

export class AssessmentQueue {
  private pending: Promise<void> = Promise.resolve();
  private closed = false;

  constructor(
    private readonly db: SqliteDatabase,
    private readonly hub: NotificationHub,
    private readonly classify: Classifier = assessTask,
    readonly version = RULE_BASED_ASSESSMENT_VERSION,
  ) {}

  /** Assesses the user's tasks after the current request; unknown or deleted ones are passed
   * over. */
  schedule(userId: number, ids: readonly number[]): void {
    if (ids.length === 0 || this.closed) return;
    this.pending = this.pending.then(
      () =>
        new Promise<void>((resolve) =>
          setImmediate(() => {
            if (!this.closed) this.run(userId, ids);
            resolve();
          }),
        ),
    );
  }

  /** Schedules every live task not assessed by this version: tasks from before the assessment
   * existed or from an older classifier, and assessments lost when the service stopped before
   * running them. Failed ones are not retried. */
  scheduleStale(): void {
    const rows = this.db
      .prepare(
        `SELECT id, user_id FROM sync_records
         WHERE entity_type = 'todo' AND deleted_at IS NULL
           AND COALESCE(json_extract(data, '$.processing_version'), 0) NOT IN (?, -1)
         ORDER BY user_id, id`,
      )
      .all(this.version) as { id: number; user_id: number }[];
    const byUser = new Map<number, number[]>();
    for (const row of rows) byUser.set(row.user_id, [...(byUser.get(row.user_id) ?? []), row.id]);
    for (const [userId, ids] of byUser) this.schedule(userId, ids);
  }

  /** Resolves when every scheduled assessment has been written. */
  settled(): Promise<void> {
    return this.pending;
  }

  /** No further assessment starts (the database is about to close). */
  async close(): Promise<void> {
    await this.pending;
    this.closed = true;
  }

  private run(userId: number, ids: readonly number[]): void {
    let changed = false;
    for (const id of ids) {
      const record = findRecordById(this.db, userId, id);
      if (!record || record.entityType !== "todo" || record.deletedAt !== null) continue;
      changed = this.assess(record) || changed;
    }
    if (changed) this.hub.notify(userId, "todo_updated");
  }

  private assess(record: StoredRecord): boolean {
    try {
      const fields =
        record.data.privacy === "private"
          ? NOT_APPLICABLE
          : this.classify(String(record.data.title ?? ""), hashtagNames(record.data.hashtags));
      return update(this.db, record, { ...fields, processing_version: this.version }) !== record;
    } catch {
      try {
        return update(this.db, record, { processing_version: -1 }) !== record;
      } catch {
        return false;
      }
    }
  }
}
