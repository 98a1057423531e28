// Which shown events still have to be reported seen: every unseen event with a key, once per
// pair of key and count. A report that failed is forgotten, so it goes again the next time the
// shown events change.

import type { ActivityEvent } from "./events";

export interface SeenReport {
  event_key: string;
  count: number;
}

const pairOf = (report: SeenReport) => `${report.count}:${report.event_key}`;

export class SeenReports {
  private readonly sent = new Set<string>();

  /** The reports the shown events call for that were not sent (or not sent successfully). */
  due(shown: readonly ActivityEvent[]): SeenReport[] {
    const due: SeenReport[] = [];
    for (const event of shown) {
      if (event.is_seen === true || !event.event_key) continue;
      const count = Number.isInteger(event.current_count) ? Number(event.current_count) : 1;
      const report = { event_key: event.event_key, count: Math.max(1, count) };
      if (this.sent.has(pairOf(report))) continue;
      this.sent.add(pairOf(report));
      due.push(report);
    }
    return due;
  }

  /** A report failed: the pair may be reported again. */
  failed(report: SeenReport): void {
    this.sent.delete(pairOf(report));
  }
}
