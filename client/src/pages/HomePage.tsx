import type { TodoLists } from "@quorvel/domain";
import { useEffect } from "react";
import { useTranslation } from "react-i18next";
import { markFirstTaskRow } from "../tasks/first-row-mark";
import { QuickAdd } from "../tasks/QuickAdd";
import { TaskStream } from "../tasks/TaskStream";
import { DoneTodayTimeline } from "../tasks/timeline/DoneTodayTimeline";
import { EMPTY_TODO_LISTS } from "@quorvel/domain";
import { useDeferredParsing } from "../tasks/deferred-parses";
import { useListRefresh } from "../tasks/use-list-refresh";
import { useTodoLists } from "../tasks/use-todo-lists";
import "../tasks/tasks.css";

export default function HomePage() {
  const { t } = useTranslation("common");
  const todos = useTodoLists();
  useListRefresh();
  useDeferredParsing();
  const lists = (todos.data ?? EMPTY_TODO_LISTS) as TodoLists;
  const hasRows = (todos.data?.active.length ?? 0) > 0;
  useEffect(() => {
    if (hasRows) markFirstTaskRow();
  }, [hasRows]);
  return (
    <div className="home-page">
      <h1 className="visually-hidden">{t("nav.today", "Today")}</h1>
      <QuickAdd ready={todos.isSuccess} />
      <DoneTodayTimeline lists={lists} />
      <TaskStream lists={lists} loaded={todos.isSuccess} />
    </div>
  );
}
