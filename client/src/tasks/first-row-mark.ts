// A user-timing mark when the first task rows are on screen, once per page: benchmarks read it
// to measure start to first task row (its time counts from the page's start).

export const FIRST_TASK_ROW_MARK = "quorvel:first-task-row";

export function markFirstTaskRow(): void {
  if (typeof performance === "undefined" || typeof performance.mark !== "function") return;
  if (performance.getEntriesByName(FIRST_TASK_ROW_MARK).length === 0) {
    performance.mark(FIRST_TASK_ROW_MARK);
  }
}
