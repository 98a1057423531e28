// A goal as a chip: icon, title and compact progress. Pressing it opens the goal's full
// progress (with the next-item hint) in a small dialog, with a way on to its editor.

import type { Goal } from "@quorvel/domain";
import { useId, useRef } from "react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import { useWeekStart } from "../use-week-start";
import { GoalIcon } from "./GoalIcon";
import "../goals.css";
import { GoalProgress } from "./GoalProgress";

export function GoalChip({ goal }: { goal: Goal }) {
  const { t } = useTranslation("common");
  const dialog = useRef<HTMLDialogElement>(null);
  const titleId = useId();
  const weekStart = useWeekStart();
  const now = new Date();
  return (
    <>
      <button
        type="button"
        className="strip-chip strip-goal"
        aria-haspopup="dialog"
        onClick={() => dialog.current?.showModal()}
      >
        <GoalIcon seed={goal.icon_seed ?? String(goal.id)} size={18} />
        <span className="strip-goal-title">{goal.title}</span>
        <GoalProgress goal={goal} now={now} weekStart={weekStart} compact />
      </button>
      <dialog
        ref={dialog}
        className="goal-dialog"
        aria-labelledby={titleId}
        onClick={(event) => {
          if (event.target === dialog.current) dialog.current.close();
        }}
      >
        <header className="goal-dialog-head">
          <GoalIcon seed={goal.icon_seed ?? String(goal.id)} size={36} />
          <h2 id={titleId}>{goal.title}</h2>
        </header>
        {goal.description && <p className="goal-description">{goal.description}</p>}
        <GoalProgress goal={goal} now={now} weekStart={weekStart} />
        <footer className="goal-dialog-actions">
          <Link
            className="goal-button"
            to={`/settings/goals/${goal.id}/edit`}
            state={{ returnTo: "/" }}
          >
            {t("goals.edit", "Edit")}
          </Link>
          <button type="button" className="goal-button" onClick={() => dialog.current?.close()}>
            {t("goals.close", "Close")}
          </button>
        </footer>
      </dialog>
    </>
  );
}
