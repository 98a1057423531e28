// The Details tab of a task: its subtasks, icon, time estimate, coach, assessment, scheduling,
// theme and (once completed) the completion time, in that order. Every control only changes the
// dialog's state; the dialog saves.

import { localDayOf, localDayOfTimestamp, type Todo } from "@quorvel/domain";
import type { CSSProperties, ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { lockedTitle } from "../offline/encryption";
import { DayControl } from "../tasks/line/DayControl";
import { IconPicker } from "../tasks/line/IconPicker";
import { clockText, formatMinutes, stepMinutes, typedMinutes } from "../tasks/line/steppers";
import { Stepper } from "../tasks/line/Stepper";
import { assessmentText } from "./assessment";
import { completionMinutes, withCompletionDay, withCompletionMinutes } from "./completion-time";
import { SchedulingFields, type SchedulingFieldsProps } from "./SchedulingFields";
import "../tasks/line/line.css";
import "./details-panel.css";

export const DEFAULT_COACH_COLOR = "#2C8FC9";
const DEFAULT_THEME_COLOR = "#888";

export interface CoachChoice {
  id: number;
  name?: string | null;
  color?: string | null;
}

export interface ThemeChoice {
  id: number;
  name?: string | null;
  preview_color?: string | null;
}

export type RenderSubtasks = (parent: Todo, readOnly: boolean) => ReactNode;

export interface DetailsPanelProps extends Omit<SchedulingFieldsProps, "disabled" | "ruleAllowed"> {
  readOnly: boolean;
  /** The task is the user's own (not one shared with them). */
  own: boolean;
  hasKey: boolean;
  coaches: readonly CoachChoice[];
  themes: readonly ThemeChoice[];
  showAssessment: boolean;
  /** The completion time cannot change (no way to save, or the task is locked). */
  completionLocked: boolean;
  renderSubtasks?: RenderSubtasks;
}

function Section({ label, children }: { label: string; children: ReactNode }) {
  return (
    <section className="details-section" aria-label={label}>
      <h3 className="details-label">{label}</h3>
      {children}
    </section>
  );
}

/** The subtasks as a plain list while the subtask cards are not given. */
function SubtaskTitles({ parent, hasKey }: { parent: Todo; hasKey: boolean }) {
  const { t } = useTranslation("common");
  const subtasks = parent.subtasks ?? [];
  if (subtasks.length === 0) {
    return <p className="details-empty">{t("todo.details.noSubtasks", "No subtasks.")}</p>;
  }
  return (
    <ul className="details-subtasks">
      {subtasks.map((subtask) => (
        <li
          key={String(subtask.client_id ?? subtask.id)}
          data-done={subtask.is_completed ? "true" : undefined}
        >
          <span className="details-subtask-state" aria-hidden="true">
            {subtask.is_completed ? "✓" : subtask.is_dropped ? "–" : "○"}
          </span>
          <span className="details-subtask-title">{lockedTitle(subtask, hasKey)}</span>
          {(subtask.is_completed || subtask.is_dropped) && (
            <span className="visually-hidden">
              {subtask.is_completed
                ? t("todo.details.subtaskDone", "(completed)")
                : t("todo.details.subtaskDropped", "(won't do)")}
            </span>
          )}
        </li>
      ))}
    </ul>
  );
}

export function DetailsPanel(props: DetailsPanelProps) {
  const { task, state, dispatch, readOnly, own, hasKey, coaches, themes } = props;
  const { t } = useTranslation("common");
  const topLevel = task.parent_todo_id == null;
  const estimate = typedMinutes(state.durationText);
  const now = new Date();
  const completedAt = state.completedAt ?? task.completed_at ?? null;
  const assessment = props.showAssessment ? assessmentText(task) : null;

  return (
    <div className="details-panel">
      {/* The subtask cards come with their own heading, drawn as the panel's labels are. */}
      {topLevel &&
        (props.renderSubtasks ? (
          <div className="details-section details-subtasks">
            {props.renderSubtasks(task, readOnly)}
          </div>
        ) : (
          <Section label={t("todo.details.subtasks", "Subtasks")}>
            <SubtaskTitles parent={task} hasKey={hasKey} />
          </Section>
        ))}

      <div className="details-grid">
        <Section label={t("todo.details.icon", "Icon")}>
          <IconPicker
            icon={state.icon}
            disabled={readOnly}
            onChange={(icon) => dispatch({ type: "icon", icon })}
          />
        </Section>

        <Section label={t("tasks.line.estimate", "Time estimate")}>
          <Stepper
            label={t("tasks.line.estimate", "Time estimate")}
            decreaseLabel={t("tasks.line.decreaseEstimate", "Decrease time estimate")}
            increaseLabel={t("tasks.line.increaseEstimate", "Increase time estimate")}
            decreaseDisabled={estimate === 0}
            disabled={readOnly}
            onDecrease={() =>
              dispatch({ type: "duration", text: stepMinutes(state.durationText, -1) })
            }
            onIncrease={() =>
              dispatch({ type: "duration", text: stepMinutes(state.durationText, 1) })
            }
          >
            <input
              className="details-input details-minutes"
              type="number"
              min={0}
              step={1}
              inputMode="numeric"
              aria-label={t("todo.details.estimateMinutes", "Time estimate in minutes")}
              value={state.durationText}
              disabled={readOnly}
              onChange={(event) => dispatch({ type: "duration", text: event.target.value })}
            />
          </Stepper>
          {estimate > 0 && <span className="details-hint">{formatMinutes(estimate)}</span>}
        </Section>
      </div>

      <Section label={t("creation.assignedCoach", "Assigned coach")}>
        <div
          className="details-choices"
          role="radiogroup"
          aria-label={t("creation.assignedCoach", "Assigned coach")}
        >
          <button
            type="button"
            role="radio"
            aria-checked={state.coachId === null}
            className="details-choice"
            disabled={readOnly}
            onClick={() => dispatch({ type: "coach", coachId: null })}
          >
            {t("todo.details.noCoach", "None")}
          </button>
          {coaches.map((coach) => (
            <button
              key={coach.id}
              type="button"
              role="radio"
              aria-checked={state.coachId === coach.id}
              className="details-choice"
              disabled={readOnly}
              style={{ "--swatch": coach.color || DEFAULT_COACH_COLOR } as CSSProperties}
              onClick={() => dispatch({ type: "coach", coachId: coach.id })}
            >
              <span className="details-swatch" aria-hidden="true" />
              {coach.name || `#${coach.id}`}
            </button>
          ))}
        </div>
      </Section>

      {assessment && (
        <Section label={t("todo.details.assessment", "Assessment")}>
          <AssessmentIcon text={assessmentTooltip(t, assessment)} />
        </Section>
      )}

      <Section label={t("todo.details.scheduling", "Scheduling")}>
        <SchedulingFields {...props} disabled={readOnly} ruleAllowed={topLevel && own} />
      </Section>

      {topLevel && (
        <Section label={t("todo.details.theme", "Theme")}>
          {themes.length === 0 ? (
            <p className="details-empty">
              {t("todo.details.noThemes", "No themes yet. Create one in Settings.")}
            </p>
          ) : (
            <div
              className="details-choices"
              role="radiogroup"
              aria-label={t("todo.details.theme", "Theme")}
            >
              <button
                type="button"
                role="radio"
                aria-checked={state.themeId === null}
                className="details-choice"
                disabled={readOnly}
                onClick={() => dispatch({ type: "theme", themeId: null })}
              >
                {t("todo.details.noTheme", "No theme")}
              </button>
              {themes.map((theme) => (
                <button
                  key={theme.id}
                  type="button"
                  role="radio"
                  aria-checked={state.themeId === theme.id}
                  aria-label={theme.name || `#${theme.id}`}
                  title={theme.name || undefined}
                  className="details-theme"
                  disabled={readOnly}
                  style={
                    { "--swatch": theme.preview_color || DEFAULT_THEME_COLOR } as CSSProperties
                  }
                  onClick={() => dispatch({ type: "theme", themeId: theme.id })}
                />
              ))}
            </div>
          )}
        </Section>
      )}

      {task.is_completed && completedAt && (
        <Section label={t("todo.details.completed", "Completed")}>
          <div className="details-row">
            <DayControl
              label={t("todo.details.completedDate", "Completion date")}
              day={localDayOfTimestamp(completedAt) ?? localDayOf(now)}
              latest={localDayOf(now)}
              weekStartsOn={props.weekStartsOn}
              disabled={props.completionLocked}
              onChange={(day) =>
                dispatch({
                  type: "completedAt",
                  at: withCompletionDay(completedAt, day, new Date()),
                })
              }
            />
            <Stepper
              label={t("todo.details.completedTime", "Completion time")}
              decreaseLabel={t("todo.details.earlier", "15 minutes earlier")}
              increaseLabel={t("todo.details.later", "15 minutes later")}
              shown={clockText(completionMinutes(completedAt, now))}
              disabled={props.completionLocked}
              onDecrease={() =>
                dispatch({
                  type: "completedAt",
                  at: withCompletionMinutes(
                    completedAt,
                    completionMinutes(completedAt, now) - 15,
                    new Date(),
                  ),
                })
              }
              onIncrease={() =>
                dispatch({
                  type: "completedAt",
                  at: withCompletionMinutes(
                    completedAt,
                    completionMinutes(completedAt, now) + 15,
                    new Date(),
                  ),
                })
              }
            />
          </div>
        </Section>
      )}
    </div>
  );
}

type T = ReturnType<typeof useTranslation>["t"];

function assessmentTooltip(t: T, text: ReturnType<typeof assessmentText>): string {
  if (text.kind === "pending") return t("todo.details.assessmentPending", "Assessment pending");
  if (text.kind === "failed") return t("todo.details.assessmentFailed", "Assessment failed");
  return `${text.effort}\n${text.domain}`;
}

function AssessmentIcon({ text }: { text: string }) {
  return (
    <span className="details-assessment" role="img" aria-label={text} title={text}>
      <svg viewBox="0 0 24 24" aria-hidden="true">
        <path d="M9.5 4a3 3 0 00-3 3 3 3 0 00-2 5 3 3 0 002 5 3 3 0 006 .5V5.5A2 2 0 009.5 4zM14.5 4a3 3 0 013 3 3 3 0 012 5 3 3 0 01-2 5 3 3 0 01-6 .5" />
      </svg>
      <span className="details-assessment-text">{text}</span>
    </span>
  );
}
