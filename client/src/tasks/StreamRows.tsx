// The rows of the stream: a rail naming the row (its label, day and count) beside its tasks. Day
// rows come from the shared day-row builder; a section row shows one section under its tab.

import { parseDay, pastDueRowView, type DayRow, type RowLabel, type Todo } from "@quorvel/domain";
import { useId } from "react";
import { useTranslation } from "react-i18next";
import { monthAndDay, shortWeekday, weekdayName } from "./day-format";
import { TaskList } from "./TaskList";
import type { TaskRowActions } from "./TaskRow";

function useItemCount() {
  const { t } = useTranslation("common");
  return (n: number) =>
    n === 1
      ? t("tasks.rows.oneItem", "1 item")
      : t("tasks.rows.items", { defaultValue: "{{count}} items", count: n });
}

export function DayRowView({
  row,
  hasKey,
  actions,
  doneToday,
  expanded,
  onToggleExpanded,
}: {
  row: DayRow<Todo>;
  hasKey: boolean;
  actions: TaskRowActions;
  /** Tasks finished today, for the Today rail's progress. */
  doneToday: number;
  expanded: boolean;
  onToggleExpanded: () => void;
}) {
  const { t, i18n } = useTranslation("common");
  const itemCount = useItemCount();
  const headingId = useId();
  const language = i18n.resolvedLanguage ?? "en";
  const label = (value: RowLabel) =>
    value.kind === "weekday"
      ? weekdayName(value.day, language)
      : t(value.key, { defaultValue: value.defaultValue, ...value.params });

  const pastDue = row.kind === "pastDue" ? pastDueRowView(row.tasks, expanded) : null;
  const tasks = pastDue ? pastDue.tasks : row.tasks;
  const goal = doneToday + row.tasks.length;
  const since = parseDay(row.tasks[0]?.due_date);

  return (
    <section className="stream-row" data-kind={row.kind} aria-labelledby={headingId}>
      <header className="stream-rail">
        <h2 id={headingId} className="stream-rail-label">
          {label(row.label)}
        </h2>
        <p className="stream-rail-meta">
          {row.day && (
            <span>
              {shortWeekday(row.day, language)} · {monthAndDay(row.day, language)}
            </span>
          )}
          {row.kind === "pastDue" && (
            <span>
              {itemCount(row.tasks.length)}
              {since &&
                ` · ${t("tasks.rows.since", { defaultValue: "since {{date}}", date: monthAndDay(since, language) })}`}
            </span>
          )}
          {row.kind === "today" && goal > 0 && (
            <span>
              {t("tasks.rows.closed", {
                defaultValue: "{{done}} / {{goal}} closed",
                done: doneToday,
                goal,
              })}
            </span>
          )}
          {row.kind === "day" && <span>{itemCount(row.tasks.length)}</span>}
        </p>
        {row.kind === "today" && goal > 0 && (
          <progress className="stream-progress" max={goal} value={doneToday} aria-hidden="true" />
        )}
      </header>
      <div className="stream-row-body">
        {tasks.length === 0 ? (
          <p className="stream-row-empty">{t("tasks.rows.nothing", "Nothing here.")}</p>
        ) : (
          <TaskList
            todos={tasks}
            hasKey={hasKey}
            actions={actions}
            allDayLabel={row.kind === "day"}
            offerDismiss={row.kind === "pastDue"}
          />
        )}
        {pastDue?.toggle && (
          <button
            type="button"
            className="stream-more"
            aria-expanded={expanded}
            onClick={onToggleExpanded}
          >
            {t(pastDue.toggle.key, {
              defaultValue: pastDue.toggle.defaultValue,
              ...pastDue.toggle.params,
            })}
          </button>
        )}
      </div>
    </section>
  );
}

export function SectionRowView({
  id,
  label,
  tasks,
  hasKey,
  actions,
}: {
  id: string;
  label: string;
  tasks: readonly Todo[];
  hasKey: boolean;
  actions: TaskRowActions;
}) {
  const { t } = useTranslation("common");
  const itemCount = useItemCount();
  const headingId = useId();
  return (
    <section className="stream-row" data-kind={id} aria-labelledby={headingId}>
      <header className="stream-rail">
        <h2 id={headingId} className="stream-rail-label">
          {label}
        </h2>
        <p className="stream-rail-meta">
          <span>{itemCount(tasks.length)}</span>
        </p>
      </header>
      <div className="stream-row-body">
        {tasks.length === 0 ? (
          <p className="stream-row-empty">{t("tasks.rows.nothing", "Nothing here.")}</p>
        ) : (
          <TaskList todos={tasks} hasKey={hasKey} actions={actions} />
        )}
      </div>
    </section>
  );
}
