import { EMPTY_TODO_LISTS, localDayOf, localDayOfTimestamp, type TodoLists } from "@quorvel/domain";
import { useCallback, useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { useSearchParams } from "react-router";
import { ActivitySidebar } from "../activity/ActivitySidebar";
import { doneRows, logRows } from "../activity/sidebar-items";
import { CoachGoalStrip, type ActiveCoach } from "../home/CoachGoalStrip";
import { useHomeDetails } from "../home/use-home-details";
import { findTodo } from "../task-details/use-task-details";
import { StreamActivitySwitch, type HomeView } from "../home/StreamActivitySwitch";
import { SuperAdminNotice } from "../home/SuperAdminNotice";
import { useStripLists } from "../home/strip-queries";
import { useCurrentUser } from "../lib/auth/current-user";
import { useLogItemOpening, useTodayLogItems } from "../log-items";
import { useEncryption } from "../offline/encryption";
import { useFriendTimeline } from "../social/use-friend-timeline";
import { useDeferredParsing } from "../tasks/deferred-parses";
import { markFirstTaskRow } from "../tasks/first-row-mark";
import { QuickAdd } from "../tasks/QuickAdd";
import { TaskStream } from "../tasks/TaskStream";
import { doneTodayItems } from "../tasks/timeline/done-today";
import { DoneTodayTimeline } from "../tasks/timeline/DoneTodayTimeline";
import { useNow } from "../tasks/timeline/use-now";
import { useListRefresh } from "../tasks/use-list-refresh";
import { useNarrowScreen } from "../tasks/use-narrow-screen";
import { useSharedTodos } from "../tasks/use-shared-todos";
import { useTodoLists } from "../tasks/use-todo-lists";
import "../home/home.css";
import "../tasks/tasks.css";

export default function HomePage() {
  const user = useCurrentUser().data;
  if (user?.role === "super_admin") return <SuperAdminNotice />;
  return <TaskHome />;
}

const doneRow = (id: number) =>
  document.querySelector<HTMLElement>(`.task-item[data-todo-id="${id}"]`);

/** Brings a done task's row into view and focuses it, for a task the lists no longer hold;
 * `reveal` switches to the Done tab when the current tab does not show the row. */
function focusDoneRow(id: number, reveal: () => void) {
  let tries = 0;
  const look = () => {
    const row = doneRow(id);
    const target = row?.querySelector<HTMLElement>(".task-check") ?? row;
    if (target) {
      target.scrollIntoView({ block: "center", behavior: "smooth" });
      target.focus({ preventScroll: true });
    } else if (++tries < 30) {
      requestAnimationFrame(look);
    }
  };
  if (!doneRow(id)) reveal();
  requestAnimationFrame(look);
}

function TaskHome() {
  const { t } = useTranslation("common");
  const todos = useTodoLists();
  useListRefresh();
  useDeferredParsing();
  const lists = (todos.data ?? EMPTY_TODO_LISTS) as TodoLists;
  const shared = useSharedTodos();
  const hasRows = (todos.data?.active.length ?? 0) > 0;
  useEffect(() => {
    if (hasRows) markFirstTaskRow();
  }, [hasRows]);

  const narrow = useNarrowScreen();
  const [view, setView] = useState<HomeView>("stream");
  const [coach, setCoach] = useState<ActiveCoach | null>(null);
  const strip = useStripLists();
  const now = useNow();
  const today = localDayOf(now);
  const { hasKey } = useEncryption();
  const friends = useFriendTimeline(now);
  const todayLogs = useTodayLogItems(now);
  // The sidebar lists what was logged today and also written down today.
  const logItems = useMemo(
    () => (todayLogs.data ?? []).filter((item) => localDayOfTimestamp(item.created_at) === today),
    [todayLogs.data, today],
  );
  const done = useMemo(
    () => doneRows(doneTodayItems(lists, today, shared.shared), hasKey),
    [lists, shared, today, hasKey],
  );
  const logs = useMemo(() => logRows(logItems, hasKey), [logItems, hasKey]);

  const details = useHomeDetails(lists, shared, strip.coaches, coach?.id ?? null);
  const openDetails = details.open;
  const [, setParams] = useSearchParams();
  const openDone = useCallback(
    (id: number) => {
      const todo = findTodo(lists, id);
      if (todo) {
        openDetails(todo);
        return;
      }
      setView("stream");
      focusDoneRow(id, () => setParams({ stream: "done" }));
    },
    [lists, openDetails, setParams],
  );

  const logOpening = useLogItemOpening(todayLogs.data);

  const showStream = !narrow || view === "stream";
  const sidebar = (
    <ActivitySidebar done={done} logs={logs} onOpenDone={openDone} onOpenLog={logOpening.open} />
  );
  return (
    <div className="home-page" data-layout={narrow ? "narrow" : "wide"}>
      <div className="home-main">
        <h1 className="visually-hidden">{t("nav.today", "Today")}</h1>
        <CoachGoalStrip
          coaches={strip.coaches}
          goals={strip.goals}
          active={coach}
          onChoose={setCoach}
        />
        <QuickAdd ready={todos.isSuccess} coach={coach} />
        {narrow && (
          <StreamActivitySwitch
            view={view}
            onChange={setView}
            activityCount={done.length + logs.length}
          />
        )}
        {showStream ? (
          <>
            <DoneTodayTimeline lists={lists} shared={shared.shared} friends={friends} />
            <TaskStream
              lists={lists}
              shared={shared}
              loaded={todos.isSuccess}
              onOpenTask={openDetails}
            />
          </>
        ) : (
          sidebar
        )}
      </div>
      {!narrow && sidebar}
      {logOpening.dialog}
      {details.dialog}
    </div>
  );
}
