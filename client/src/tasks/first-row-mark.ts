// User-timing marks of the home screen's start, once per page: when the first task rows are on
// screen, and when the quick-add line first holds the focus. Benchmarks read them to measure start
// to an interactive home screen (their times count from the page's start).

export const FIRST_TASK_ROW_MARK = "quorvel:first-task-row";
export const QUICK_ADD_FOCUSED_MARK = "quorvel:quick-add-focused";

function markOnce(name: string): void {
  if (typeof performance === "undefined" || typeof performance.mark !== "function") return;
  if (performance.getEntriesByName(name).length === 0) performance.mark(name);
}

let rowShown: () => void = () => undefined;
const firstRowShown = new Promise<void>((resolve) => (rowShown = resolve));

export function markFirstTaskRow(): void {
  markOnce(FIRST_TASK_ROW_MARK);
  rowShown();
}

/** Settles once the page's first task row is on screen. */
export const whenFirstTaskRow = (): Promise<void> => firstRowShown;

// Listening from the moment the home screen's code loads, before the line can take the focus.
if (typeof document !== "undefined") {
  document.addEventListener(
    "focusin",
    (event) => {
      if (event.target instanceof Element && event.target.closest(".quick-add")) {
        markOnce(QUICK_ADD_FOCUSED_MARK);
      }
    },
    true,
  );
}
