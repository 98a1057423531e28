// The stream under the quick-add line. Its tab lives in the URL (`?stream=`): "Todos" shows the day
// rows (past due, Today, the coming week) and below them what was finished lately; the other tabs
// show one section each, and "Finished" the finished tasks. A way to unlock private items follows
// the tabs while the passphrase is missing. All rows are one drag area: a task dropped on a task
// of another section moves there, dropped within its section it takes the target's place. Tasks
// other people share with the user join the sections (mostly Shared); what the user does to them
// goes to the service through the shared operations.

import {
  buildDayRows,
  buildSections,
  builderList,
  decideDrop,
  isOpenTodo,
  localDayOf,
  localDayOfTimestamp,
  type DayRow,
  type Todo,
  type TodoLists,
} from "@quorvel/domain";
import { memo, useCallback, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { Link, useSearchParams } from "react-router";
import { EncryptionKeyDialog } from "../components/encryption/EncryptionKeyDialog";
import { lockedTitle, useEncryption } from "../offline/encryption";
import { DragGrip } from "./drag/DragGrip";
import { StreamDragArea } from "./drag/StreamDragArea";
import { useDragOrder } from "./drag/use-drag-order";
import { DayRowView, SectionRowView } from "./StreamRows";
import { TaskRow, type TaskRowActions } from "./TaskRow";
import { useOverflowEdges } from "./use-overflow-edges";
import { findShared, type SharedList } from "./shared-list";
import { doneTodayItems } from "./timeline/done-today";
import { useSharedOperations } from "./use-shared-operations";
import { useTaskOperations } from "./use-task-operations";

const TABS = [
  { id: "todos", key: "tasks.tabTodos", label: "Todos" },
  { id: "later", key: "tasks.tabLater", label: "Later" },
  { id: "recurring", key: "tasks.tabRecurring", label: "Recurring" },
  { id: "someday", key: "tasks.tabSomeday", label: "Someday" },
  { id: "bookmarks", key: "tasks.tabBookmarks", label: "Bookmarks" },
  { id: "shared", key: "tasks.tabShared", label: "Shared" },
  { id: "finished", key: "tasks.tabFinished", label: "Finished" },
] as const;

type TabId = (typeof TABS)[number]["id"];

const SECTION_OF_TAB = {
  later: "later",
  recurring: "laterRecurring",
  someday: "someday",
  bookmarks: "bookmarks",
  shared: "shared",
} as const;

const finishedOn = (todo: Todo, day: string) =>
  localDayOfTimestamp(todo.is_dropped ? todo.dropped_at : todo.completed_at) === day;

const tabOf = (value: string | null): TabId => TABS.find((tab) => tab.id === value)?.id ?? "todos";

function StreamView({
  lists,
  shared,
  loaded,
  onOpenTask,
}: {
  lists: Readonly<TodoLists>;
  /** The tasks shared with the user. */
  shared: SharedList;
  loaded: boolean;
  /** Opens a task's details. */
  onOpenTask?: (todo: Todo) => void;
}) {
  const { t } = useTranslation("common");
  const { hasKey, hasServerKey } = useEncryption();
  const operations = useTaskOperations();
  const sharedOperations = useSharedOperations();
  const [params] = useSearchParams();
  const tab = tabOf(params.get("stream"));
  const [dialogOpen, setDialogOpen] = useState(false);
  const [pastDueExpanded, setPastDueExpanded] = useState(false);

  // The day is read on every render: the list is re-read just after midnight, which re-renders.
  const today = localDayOf(new Date());
  const dragOrder = useDragOrder(lists.active);
  const { list, built, rows, recentlyDone } = useMemo(() => {
    const list = builderList(lists.active.filter(isOpenTodo), shared.shared, dragOrder.order);
    const built = buildSections({ tasks: list, today, encryptionKeyMissing: !hasKey });
    return {
      list,
      built,
      rows: buildDayRows(built.sections, today) as DayRow<Todo>[],
      recentlyDone: lists.active.filter((todo) => !isOpenTodo(todo)),
    };
  }, [lists, shared, today, hasKey, dragOrder.order]);
  const { sections, hasLockedPrivateItems: locked } = built;
  // Shared tasks finished (or dropped) today stay at hand under Shared, to re-open or restore.
  const sharedFinished = useMemo(
    () => shared.shared.filter((todo) => !isOpenTodo(todo) && finishedOn(todo, today)),
    [shared, today],
  );

  // A task (or subtask) the shared list holds is changed through the shared operations.
  const sharedOf = (todo: Todo) => findShared(shared, todo.id);
  const actions: TaskRowActions = {
    onToggle: (todo, isCompleted) =>
      void (sharedOf(todo)
        ? sharedOperations.setCompleted(todo, isCompleted)
        : operations.toggle(todo, isCompleted)),
    onDrop: (todo, isDropped) =>
      void (sharedOf(todo)
        ? sharedOperations.setDropped(todo, isDropped)
        : operations.setDropped(todo, isDropped)),
    onDismiss: (todo) => void operations.dismiss(todo),
    onUpdate: (todo, patch) =>
      void (sharedOf(todo)
        ? sharedOperations.updateShared(todo, patch)
        : operations.update(todo.id, patch)),
    onOpen: onOpenTask,
  };
  const rowOf = useCallback(
    (id: number): Todo | undefined =>
      built.taskById.get(id) ??
      lists.active.find((todo) => todo.id === id) ??
      lists.completed.find((todo) => todo.id === id) ??
      findShared(shared, id),
    [built, lists, shared],
  );
  const titleOf = useCallback(
    (id: number) => {
      const todo = rowOf(id);
      return todo ? lockedTitle(todo, hasKey) : "";
    },
    [rowOf, hasKey],
  );
  const { reorder, update } = operations;
  const { updateShared } = sharedOperations;
  const { hold } = dragOrder;
  const onDrop = useCallback(
    (draggedId: number, targetId: number | null) => {
      // No sort command exists yet: the manual order always applies.
      const decision = decideDrop(built, { draggedId, targetId, list, today, sortActive: false });
      if (decision.kind === "reorder") {
        hold(decision.ownOrder, reorder(decision.ids));
      } else if (decision.kind === "move") {
        const sharedTask = findShared(shared, decision.id);
        if (sharedTask) void updateShared(sharedTask, decision.patch);
        else void update(decision.id, decision.patch);
      }
    },
    [built, list, today, hold, reorder, update, updateShared, shared],
  );
  const overlay = (id: number) => {
    const todo = rowOf(id);
    if (!todo) return null;
    return (
      <ul className="task-list task-drag-overlay" aria-hidden="true" inert>
        <TaskRow
          todo={todo}
          hasKey={hasKey}
          actions={actions}
          dragHandle={
            <span className="task-drag">
              <DragGrip />
            </span>
          }
        />
      </ul>
    );
  };

  // The Today rail counts what the timeline shows: tasks and subtasks completed today.
  const doneToday = doneTodayItems(lists, today, shared.shared).length;
  const count = (id: TabId): number => {
    if (id === "todos") return rows.reduce((sum, row) => sum + row.tasks.length, 0);
    if (id === "finished") return lists.completed.length;
    return sections[SECTION_OF_TAB[id]].length;
  };
  const totalInRows = count("todos");
  const tabStrip = useOverflowEdges<HTMLElement>('[aria-current="page"]', tab);
  const tabLabel = (id: TabId) => {
    const item = TABS.find((entry) => entry.id === id) ?? TABS[0];
    return t(item.key, item.label);
  };

  return (
    <section className="task-stream" aria-busy={!loaded}>
      <div className="stream-tabs">
        <nav
          className="stream-tab-list"
          ref={tabStrip}
          aria-label={t("tasks.streamTabs", "Stream")}
        >
          {TABS.map((item) => (
            <Link
              key={item.id}
              to={item.id === "todos" ? "?" : `?stream=${item.id}`}
              className="stream-tab"
              aria-current={tab === item.id ? "page" : undefined}
              replace
            >
              {tabLabel(item.id)}
              <span className="stream-count">{count(item.id)}</span>
            </Link>
          ))}
        </nav>
        {locked && (
          <button type="button" className="stream-unlock" onClick={() => setDialogOpen(true)}>
            <svg viewBox="0 0 16 16" aria-hidden="true">
              <rect x="3.5" y="7" width="9" height="6.5" rx="1.5" />
              <path d="M5.5 7V5a2.5 2.5 0 014.8-1" />
            </svg>
            {t("tasks.unlock", "Unlock")}
          </button>
        )}
      </div>
      <StreamDragArea titleOf={titleOf} onDrop={onDrop} overlay={overlay}>
        {tab === "todos" && (
          <>
            {loaded && totalInRows === 0 && (
              <p className="stream-empty">
                {t("tasks.emptyStream", "Nothing in the stream — add a todo above.")}
              </p>
            )}
            {rows.map((row) => (
              <DayRowView
                key={row.key}
                row={row}
                hasKey={hasKey}
                actions={actions}
                doneToday={doneToday}
                expanded={pastDueExpanded}
                onToggleExpanded={() => setPastDueExpanded((value) => !value)}
              />
            ))}
            {recentlyDone.length > 0 && (
              <SectionRowView
                id="done"
                label={t("tasks.rows.recentlyDone", "Done")}
                tasks={recentlyDone}
                hasKey={hasKey}
                actions={actions}
              />
            )}
          </>
        )}
        {tab === "finished" && (
          <SectionRowView
            id="finished"
            label={t("tasks.tabFinished", "Finished")}
            tasks={lists.completed}
            hasKey={hasKey}
            actions={actions}
          />
        )}
        {tab !== "todos" && tab !== "finished" && (
          <SectionRowView
            id={tab}
            label={tabLabel(tab)}
            tasks={sections[SECTION_OF_TAB[tab]]}
            hasKey={hasKey}
            actions={actions}
          />
        )}
        {tab === "shared" && sharedFinished.length > 0 && (
          <SectionRowView
            id="shared-finished"
            label={t("tasks.shared.finishedToday", "Finished today")}
            tasks={sharedFinished}
            hasKey={hasKey}
            actions={actions}
          />
        )}
      </StreamDragArea>
      <EncryptionKeyDialog
        open={dialogOpen}
        mode={hasServerKey ? "unlock" : "setup"}
        onOpenChange={setDialogOpen}
        onSuccess={() => setDialogOpen(false)}
      />
    </section>
  );
}

/** Memoised: typing in the quick-add line above must not re-render thousands of rows. */
export const TaskStream = memo(StreamView);
