// The goal editor under Settings: create a goal or edit one. Editing needs the service; the
// form's state lives in the pure reducer of editor-state.ts.

import type { Goal } from "@quorvel/domain";
import { useReducer, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Link, useLocation, useNavigate, useParams } from "react-router";
import { isApiError } from "../../lib/api";
import { useActiveGoals, useGoal, useGoalChanges, useReachable } from "../use-goals";
import { GoalIcon } from "../views/GoalIcon";
import { newIconSeed } from "../views/goal-icon";
import { ConditionGroups } from "./ConditionGroups";
import { ConfigurableValues } from "./ConfigurableValues";
import { ConfigureButton } from "./ConfigureButton";
import {
  canSave,
  editorReducer,
  initialEditorState,
  saveBody,
  type EditorAction,
  type EditorState,
  type Mode,
} from "./editor-state";
import "../goals.css";

interface EditorNavigation {
  returnTo?: string;
  autoSelect?: boolean;
}

function Heading({ creating, returnTo }: { creating: boolean; returnTo: string }) {
  const { t } = useTranslation("common");
  return (
    <header className="goal-page-head">
      <Link className="goal-back" to={returnTo}>
        ← {t("goals.editor.back", "Back to goals")}
      </Link>
      <h1>
        {creating
          ? t("goals.editor.createTitle", "Create goal")
          : t("goals.editor.editTitle", "Edit goal")}
      </h1>
      <p className="goal-muted">
        {creating
          ? t(
              "goals.editor.createDescription",
              "Create a goal for your library. You can share it later from Settings > Goals.",
            )
          : t(
              "goals.editor.editDescription",
              "Update the goal definition. Sharing and deletion are managed from Settings > Goals.",
            )}
      </p>
    </header>
  );
}

function IconPicker({ seed, onPick }: { seed: string; onPick: (seed: string) => void }) {
  const { t } = useTranslation("common");
  const [choices, setChoices] = useState<string[] | null>(null);
  const shuffle = () => setChoices(Array.from({ length: 9 }, newIconSeed));
  return (
    <div className="goal-icon-picker">
      <button
        type="button"
        className="goal-icon-button"
        aria-expanded={choices !== null}
        aria-label={t("goals.editor.chooseIcon", "Choose icon")}
        onClick={() => (choices ? setChoices(null) : shuffle())}
      >
        <GoalIcon seed={seed} size={40} />
      </button>
      {choices && (
        <div className="goal-icon-grid" role="group" aria-label={t("goals.editor.icons", "Icons")}>
          {choices.map((choice, index) => (
            <button
              key={choice}
              type="button"
              aria-label={t("goals.editor.iconChoice", {
                defaultValue: "Icon {{n}}",
                n: index + 1,
              })}
              onClick={() => {
                onPick(choice);
                setChoices(null);
              }}
            >
              <GoalIcon seed={choice} size={36} />
            </button>
          ))}
          <button type="button" className="goal-button goal-shuffle" onClick={shuffle}>
            {t("goals.editor.shuffle", "Shuffle")}
          </button>
        </div>
      )}
    </div>
  );
}

const MODES: [Mode, string, string][] = [
  ["ongoing", "goals.editor.mode.ongoing", "Ongoing"],
  ["ending", "goals.editor.mode.ending", "Ending"],
  ["countdown", "goals.editor.mode.countdown", "Countdown"],
];

function BasicFields({
  state,
  dispatch,
}: {
  state: EditorState;
  dispatch: (a: EditorAction) => void;
}) {
  const { t } = useTranslation("common");
  const titleLabel = t("goals.editor.title", "Title");
  const dateLabel = t("goals.editor.dateBy", "Date by");
  return (
    <div className="goal-basics">
      <div
        className="goal-modes"
        role="group"
        aria-label={t("goals.editor.mode.label", "Goal kind")}
      >
        {MODES.map(([mode, key, english]) => (
          <button
            key={mode}
            type="button"
            aria-pressed={state.mode === mode}
            onClick={() => dispatch({ type: "mode", value: mode })}
          >
            {t(key, english)}
          </button>
        ))}
      </div>
      {state.mode !== "ongoing" && (
        <label className="goal-date">
          <span>{t("goals.editor.by", "by")}</span>
          <input
            type="date"
            aria-label={dateLabel}
            placeholder={dateLabel}
            value={state.endDate}
            onChange={(event) => dispatch({ type: "endDate", value: event.target.value })}
          />
          <ConfigureButton
            fields={state.fields}
            dispatch={dispatch}
            target={{
              path: "end_date",
              label: dateLabel,
              type: "date",
              value: state.endDate,
              mode: "replace",
            }}
          />
        </label>
      )}
      <div className="goal-title-line">
        <IconPicker
          seed={state.iconSeed}
          onPick={(seed) => dispatch({ type: "iconSeed", value: seed })}
        />
        <input
          type="text"
          className="goal-title-input"
          aria-label={titleLabel}
          placeholder={t("goals.editor.titlePlaceholder", "Goal title")}
          value={state.title}
          onChange={(event) => dispatch({ type: "title", value: event.target.value })}
        />
        <ConfigureButton
          fields={state.fields}
          dispatch={dispatch}
          target={{
            path: "title",
            label: titleLabel,
            type: "text",
            value: state.title,
            mode: "template",
          }}
        />
      </div>
      <textarea
        aria-label={t("goals.editor.description", "Description")}
        placeholder={t("goals.editor.descriptionPlaceholder", "Description (optional)")}
        value={state.description}
        rows={2}
        onChange={(event) => dispatch({ type: "description", value: event.target.value })}
      />
    </div>
  );
}

function DetailsPanel({
  state,
  dispatch,
  children,
}: {
  state: EditorState;
  dispatch: (a: EditorAction) => void;
  children: ReactNode;
}) {
  const { t } = useTranslation("common");
  const conditions = state.groups.reduce((sum, group) => sum + group.conditions.length, 0);
  const subtitle =
    state.mode === "countdown"
      ? t("goals.editor.detailsCountdown", "Goal template and date")
      : state.fields.length > 0
        ? t("goals.editor.detailsTemplate", "Goal template, condition logic and filters")
        : t("goals.editor.detailsPlain", "Condition logic and filters");
  const badge =
    state.groups.length > 1
      ? t("goals.editor.conditionsInGroups", {
          defaultValue: "{{count}} conditions in {{groupCount}} groups",
          count: conditions,
          groupCount: state.groups.length,
        })
      : conditions === 1
        ? t("goals.editor.oneCondition", "1 condition")
        : t("goals.editor.conditionsCount", {
            defaultValue: "{{count}} conditions",
            count: conditions,
          });
  return (
    <section className="goal-panel" aria-labelledby="goal-details-title">
      <header className="goal-panel-head">
        <div>
          <h3 id="goal-details-title">{t("goals.editor.details", "Advanced details")}</h3>
          <p className="goal-muted">{subtitle}</p>
        </div>
        {state.mode !== "countdown" && <span className="goal-badge">{badge}</span>}
        <button
          type="button"
          className="goal-button"
          aria-expanded={state.detailsOpen}
          onClick={() => dispatch({ type: "toggleDetails" })}
        >
          {state.detailsOpen
            ? t("goals.editor.hideDetails", "Hide Details")
            : t("goals.editor.showDetails", "Show Details")}
        </button>
      </header>
      {state.detailsOpen && children}
    </section>
  );
}

function errorText(error: unknown, fallback: string): string {
  return isApiError(error) && error.message ? error.message : fallback;
}

function EditorForm({
  goal,
  navigation,
  activeIds,
  online,
}: {
  goal: Goal | null;
  navigation: Required<EditorNavigation>;
  activeIds: number[];
  online: boolean;
}) {
  const { t } = useTranslation("common");
  const navigate = useNavigate();
  const changes = useGoalChanges();
  const [state, dispatch] = useReducer(editorReducer, goal, (g) =>
    initialEditorState(g, newIconSeed),
  );
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const creating = goal === null;
  const body = (
    <>
      <BasicFields state={state} dispatch={dispatch} />
      {state.mode !== "countdown" && (
        <ConditionGroups groups={state.groups} fields={state.fields} dispatch={dispatch} />
      )}
    </>
  );
  const hasFields = state.fields.length > 0;
  const save = async () => {
    const saved = saveBody(state);
    if (saved === null) return;
    setSaving(true);
    setError(null);
    try {
      if (goal !== null) {
        await changes.update(goal.id, saved);
      } else {
        const created = await changes.create(saved);
        if (navigation.autoSelect && !hasFields) {
          await changes.setSelected([...activeIds, created.id]).catch(() => undefined);
        }
      }
      navigate(navigation.returnTo);
    } catch (failure) {
      setError(
        errorText(
          failure,
          creating
            ? t("goals.createError", "Failed to create goal")
            : t("goals.updateError", "Failed to update goal"),
        ),
      );
      setSaving(false);
    }
  };
  return (
    <form
      className="goal-editor"
      onSubmit={(event) => {
        event.preventDefault();
        void save();
      }}
    >
      <ConfigurableValues
        fields={state.fields}
        advanced={creating || state.detailsOpen}
        dispatch={dispatch}
      />
      {hasFields || !creating ? (
        <DetailsPanel state={state} dispatch={dispatch}>
          {body}
        </DetailsPanel>
      ) : (
        body
      )}
      {error && (
        <p className="goal-error" role="alert">
          {error}
        </p>
      )}
      <footer className="goal-actions">
        <button type="button" className="goal-button" onClick={() => navigate(navigation.returnTo)}>
          {t("goals.cancel", "Cancel")}
        </button>
        <button
          type="submit"
          className="goal-button goal-primary"
          disabled={!canSave(state) || saving || !online}
        >
          {creating ? t("goals.editor.createTitle", "Create goal") : t("goals.save", "Save")}
        </button>
      </footer>
    </form>
  );
}

export function GoalEditorScreen() {
  const { t } = useTranslation("common");
  const { goalId } = useParams();
  const location = useLocation();
  const given = (location.state ?? {}) as EditorNavigation;
  const navigation = {
    returnTo: typeof given.returnTo === "string" ? given.returnTo : "/settings/goals",
    autoSelect: given.autoSelect === true,
  };
  const id = goalId !== undefined && /^\d+$/.test(goalId) ? Number(goalId) : null;
  const creating = goalId === undefined;
  const reachable = useReachable();
  const goal = useGoal(creating ? null : (id ?? -1));
  const active = useActiveGoals();
  // Once the form shows, losing the connection keeps it (and what was typed) with saving off.
  const [started, setStarted] = useState(false);
  const heading = <Heading creating={creating} returnTo={navigation.returnTo} />;
  const offlineNotice = (
    <p className="goal-muted" role="status">
      {t("offline.focusReadOnly", "Focus editing is available when you are back online.")}
    </p>
  );
  let content: ReactNode;
  if (!reachable && !started) {
    content = offlineNotice;
  } else if ((!creating && goal.isPending) || (navigation.autoSelect && active.isPending)) {
    content = <p className="goal-muted">{t("loading", "Loading...")}</p>;
  } else if (!creating && (goal.isError || !goal.data)) {
    content = <p className="goal-muted">{t("goals.notFound", "Goal not found.")}</p>;
  } else {
    if (!started) setStarted(true);
    content = (
      <>
        {!reachable && offlineNotice}
        <EditorForm
          key={goalId ?? "new"}
          goal={creating ? null : (goal.data ?? null)}
          navigation={navigation}
          activeIds={(active.data ?? []).map((g) => g.id)}
          online={reachable}
        />
      </>
    );
  }
  return (
    <section className="goal-page">
      {heading}
      {content}
    </section>
  );
}
