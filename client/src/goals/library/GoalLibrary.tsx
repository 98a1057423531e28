// The goal library under Settings: every goal with its progress, sharing (public store, JSON),
// editing and deleting; making a goal active; importing an export; and the public goals, which
// a person adopts as a copy with their own values.

import type { Goal } from "@quorvel/domain";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import { readFields } from "../editor/configurable";
import {
  useActiveGoals,
  useGoalChanges,
  useGoalLibrary,
  usePublicGoals,
  useReachable,
  type GoalChanges,
} from "../use-goals";
import { useWeekStart } from "../use-week-start";
import { GoalIcon } from "../views/GoalIcon";
import { GoalProgress } from "../views/GoalProgress";
import { AdoptDialog } from "./AdoptDialog";
import { Dialog } from "./Dialog";
import { ImportDrawer } from "./ImportDrawer";
import { ShareDialog } from "./ShareDialog";
import "../goals.css";

type Open =
  { kind: "share" | "delete" | "adopt"; goal: Goal } | { kind: "adoptPublic"; goal: Goal } | null;

function DeleteDialog({
  goal,
  changes,
  onClose,
}: {
  goal: Goal;
  changes: GoalChanges;
  onClose: () => void;
}) {
  const { t } = useTranslation("common");
  const [error, setError] = useState<string | null>(null);
  const shared = goal.is_public === true;
  return (
    <Dialog
      title={
        shared
          ? t("goals.library.deleteSharedTitle", "Delete shared goal?")
          : t("goals.library.deleteTitle", "Delete goal?")
      }
      description={
        shared
          ? t(
              "goals.library.deleteSharedText",
              "This will remove the goal from your library and from the public store. Users who already added it keep their copies.",
            )
          : t(
              "goals.library.deleteText",
              "This will permanently delete the goal from your library.",
            )
      }
      onClose={onClose}
    >
      {error && (
        <p className="goal-error" role="alert">
          {error}
        </p>
      )}
      <footer className="goal-actions">
        <button type="button" className="goal-button" onClick={onClose}>
          {t("goals.cancel", "Cancel")}
        </button>
        <button
          type="button"
          className="goal-button goal-danger"
          onClick={() =>
            changes
              .remove(goal.id)
              .then(onClose, (failure: unknown) =>
                setError(
                  failure instanceof Error && failure.message
                    ? failure.message
                    : t("goals.deleteError", "Failed to delete goal"),
                ),
              )
          }
        >
          {t("goals.library.delete", "Delete")}
        </button>
      </footer>
    </Dialog>
  );
}

export function GoalLibraryScreen() {
  const { t } = useTranslation("common");
  const online = useReachable();
  const library = useGoalLibrary();
  const active = useActiveGoals();
  const publicGoals = usePublicGoals();
  const changes = useGoalChanges();
  const weekStart = useWeekStart();
  const [open, setOpen] = useState<Open>(null);
  const [importing, setImporting] = useState(false);
  const activeIds = (active.data ?? []).map((goal) => goal.id);
  const now = new Date();
  const close = () => setOpen(null);

  const activate = async (ids: number[]) => {
    await changes.setSelected(ids);
  };
  /** An own goal joins the active set: a copy when it is active already, else itself. */
  const adoptOwn = async (goal: Goal, values: Record<string, unknown>) => {
    if (activeIds.includes(goal.id)) {
      const copy = await changes.adopt(goal.id, values);
      return activate([...activeIds, copy.id]);
    }
    if (readFields(goal.configurable_fields).length > 0) await changes.configure(goal.id, values);
    return activate([...activeIds, goal.id]);
  };
  const adoptPublic = async (goal: Goal, values: Record<string, unknown>) => {
    const copy = await changes.adopt(goal.id, values);
    return activate([...activeIds, copy.id]);
  };

  const goals = library.data ?? [];
  const store = (publicGoals.data ?? []).filter((goal) => !goal.is_archived);
  return (
    <section className="goal-page goal-library">
      <header className="goal-page-head goal-library-head">
        <div>
          <h1>{t("goals.library.title", "Goals")}</h1>
          <p className="goal-muted">
            {t(
              "goals.library.description",
              "Manage your goal library, share goals to the public store, and remove goals permanently when needed.",
            )}
          </p>
        </div>
        <div className="goal-actions">
          <button
            type="button"
            className="goal-button"
            aria-expanded={importing}
            disabled={!online}
            onClick={() => setImporting(!importing)}
          >
            {t("goals.library.paste", "Paste goal JSON")}
          </button>
          {online ? (
            <Link className="goal-button goal-primary" to="/settings/goals/new">
              {t("goals.editor.createTitle", "Create goal")}
            </Link>
          ) : (
            <button type="button" className="goal-button goal-primary" disabled>
              {t("goals.editor.createTitle", "Create goal")}
            </button>
          )}
        </div>
      </header>
      {importing && (
        <ImportDrawer online={online} changes={changes} onDone={() => setImporting(false)} />
      )}
      {library.isPending ? (
        <p className="goal-muted">{t("loading", "Loading...")}</p>
      ) : goals.length === 0 ? (
        <p className="goal-muted">{t("goals.library.empty", "No goals yet.")}</p>
      ) : (
        <ul className="goal-list" aria-label={t("goals.library.title", "Goals")}>
          {goals.map((goal) => {
            const isActive = activeIds.includes(goal.id);
            return (
              <li key={goal.id} className="goal-card">
                <GoalIcon seed={goal.icon_seed ?? String(goal.id)} size={40} />
                <div className="goal-card-body">
                  <h2 className="goal-card-title">
                    {goal.title}
                    {isActive && (
                      <span className="goal-badge">{t("goals.library.active", "Active")}</span>
                    )}
                    {goal.is_public && (
                      <span className="goal-badge">{t("goals.library.shared", "Shared")}</span>
                    )}
                  </h2>
                  {goal.description && <p className="goal-muted">{goal.description}</p>}
                  <GoalProgress goal={goal} now={now} weekStart={weekStart} compact />
                </div>
                <div className="goal-card-actions">
                  <button
                    type="button"
                    className="goal-button"
                    disabled={!online}
                    onClick={() => setOpen({ kind: "adopt", goal })}
                  >
                    {isActive
                      ? t("goals.library.addCopy", "Add a copy")
                      : t("goals.library.makeActive", "Make active")}
                  </button>
                  <button
                    type="button"
                    className="goal-button"
                    onClick={() => setOpen({ kind: "share", goal })}
                  >
                    {t("goals.library.share", "Share")}
                  </button>
                  {online ? (
                    <Link className="goal-button" to={`/settings/goals/${goal.id}/edit`}>
                      {t("goals.edit", "Edit")}
                    </Link>
                  ) : (
                    <button type="button" className="goal-button" disabled>
                      {t("goals.edit", "Edit")}
                    </button>
                  )}
                  <button
                    type="button"
                    className="goal-button goal-danger"
                    disabled={!online}
                    onClick={() => setOpen({ kind: "delete", goal })}
                  >
                    {t("goals.library.delete", "Delete")}
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
      )}
      <section className="goal-store" aria-labelledby="goal-store-title">
        <h2 id="goal-store-title">{t("goals.adopt.publicGoals", "Public goals")}</h2>
        <p className="goal-muted">
          {t(
            "goals.adopt.publicText",
            "Browse goals shared by other users and add a copy to your library.",
          )}
        </p>
        {store.length === 0 ? (
          <p className="goal-muted">
            {t("goals.adopt.noPublic", "No public goals are available right now.")}
          </p>
        ) : (
          <ul className="goal-list">
            {store.map((goal) => (
              <li key={goal.id} className="goal-card">
                <GoalIcon seed={goal.icon_seed ?? String(goal.id)} size={40} />
                <div className="goal-card-body">
                  <h3 className="goal-card-title">{goal.title}</h3>
                  <p className="goal-muted">
                    {goal.description ||
                      t("goals.adopt.sharedBy", {
                        defaultValue: "Shared by {{name}}",
                        name: goal.owner_display_name ?? "",
                      })}
                  </p>
                </div>
                <div className="goal-card-actions">
                  {goal.is_added && (
                    <span className="goal-badge">{t("goals.adopt.added", "Added")}</span>
                  )}
                  <button
                    type="button"
                    className="goal-button goal-primary"
                    disabled={!online}
                    onClick={() => setOpen({ kind: "adoptPublic", goal })}
                  >
                    {t("goals.adopt.use", "Use goal")}
                  </button>
                </div>
              </li>
            ))}
          </ul>
        )}
      </section>
      {open?.kind === "share" && (
        <ShareDialog goal={open.goal} online={online} changes={changes} onClose={close} />
      )}
      {open?.kind === "delete" && (
        <DeleteDialog goal={open.goal} changes={changes} onClose={close} />
      )}
      {open?.kind === "adopt" && (
        <AdoptDialog
          goal={open.goal}
          onAdopt={(values) => adoptOwn(open.goal, values)}
          onClose={close}
        />
      )}
      {open?.kind === "adoptPublic" && (
        <AdoptDialog
          goal={open.goal}
          onAdopt={(values) => adoptPublic(open.goal, values)}
          onClose={close}
        />
      )}
    </section>
  );
}
