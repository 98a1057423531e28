// The scheduling part of the details: "Someday"; when off, "Due Date" with a date and a time, or
// (without a due date) "Finish Between" with a range; without either, the recurrence rule of a
// top-level own task; and "Hide from agenda" once any of them is set.

import { localDayOf, type RecurrenceRule, type Todo } from "@quorvel/domain";
import { lazy, Suspense, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { monthAndDay } from "../tasks/day-format";
import { DayControl } from "../tasks/line/DayControl";
import { Popover, usePopoverClose } from "../tasks/line/Popover";
import { recurrenceButtonLabel } from "../tasks/recurrence-text";
import type { DetailsAction, DetailsState } from "./pending-changes";
import type { RangeCalendarProps } from "./RangeCalendar";

const Calendar = lazy(() => import("../tasks/line/Calendar"));
const RangeCalendar = lazy(() => import("./RangeCalendar"));

export type RenderRecurrence = (props: {
  rule: RecurrenceRule | null;
  onChange: (rule: RecurrenceRule | null) => void;
  disabled: boolean;
}) => ReactNode;

/** A field's value as the dialog would save it: pending when changed, the task's otherwise. */
export function effective<K extends keyof Todo>(task: Todo, state: DetailsState, field: K) {
  return (field in state.pending ? state.pending[field as string] : task[field]) as Todo[K];
}

function Switch({
  label,
  on,
  disabled,
  onChange,
}: {
  label: string;
  on: boolean;
  disabled: boolean;
  onChange: (on: boolean) => void;
}) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      className="line-switch"
      disabled={disabled}
      onClick={() => onChange(!on)}
    >
      <span className="line-switch-track" aria-hidden="true" />
      {label}
    </button>
  );
}

export interface SchedulingFieldsProps {
  task: Todo;
  state: DetailsState;
  dispatch: (action: DetailsAction) => void;
  disabled: boolean;
  /** A top-level task of the user's own: only those carry a recurrence rule. */
  ruleAllowed: boolean;
  weekStartsOn: 0 | 1;
  timeText: string;
  timeError: boolean;
  onTimeText: (text: string) => void;
  onTimeDone: () => void;
  renderRecurrence?: RenderRecurrence;
}

export function SchedulingFields({
  task,
  state,
  dispatch,
  disabled,
  ruleAllowed,
  weekStartsOn,
  timeText,
  timeError,
  onTimeText,
  onTimeDone,
  renderRecurrence,
}: SchedulingFieldsProps) {
  const { t, i18n } = useTranslation("common");
  const language = i18n.resolvedLanguage ?? "en";
  const someday = !!effective(task, state, "someday");
  const dueDate = effective(task, state, "due_date") || null;
  const start = effective(task, state, "finish_between_start") || null;
  const end = effective(task, state, "finish_between_end") || null;
  const rule = effective(task, state, "recurrence") ?? null;
  const hidden = !!effective(task, state, "hide_from_agenda");
  const showRule = !someday && !state.dueDateOn && !state.finishBetweenOn && ruleAllowed;
  const anySchedule = !!dueDate || !!start || !!end || !!rule;
  const dueLabel = t("todo.dueDate", "Due Date");
  const rangeLabel = t("todo.finishBetween", "Finish Between");
  const timeLabel = t("todo.details.dueTime", "Due time");
  const timeErrorId = `details-time-error-${task.id}`;

  return (
    <div className="details-schedule">
      <Switch
        label={t("todo.someday", "Someday")}
        on={someday}
        disabled={disabled}
        onChange={(on) => dispatch({ type: "someday", on })}
      />
      {!someday && (
        <div className="details-row">
          <Switch
            label={dueLabel}
            on={state.dueDateOn}
            disabled={disabled}
            onChange={(on) => dispatch({ type: "dueDateSwitch", on })}
          />
          {state.dueDateOn && (
            <>
              {dueDate ? (
                <DayControl
                  label={dueLabel}
                  day={dueDate}
                  weekStartsOn={weekStartsOn}
                  disabled={disabled}
                  onChange={(date) => dispatch({ type: "dueDate", date })}
                />
              ) : (
                <Popover
                  label={t("todo.details.pickDate", "Pick a date")}
                  triggerClassName="line-day-button"
                  disabled={disabled}
                >
                  <CalendarPanel
                    day={localDayOf(new Date())}
                    weekStartsOn={weekStartsOn}
                    language={language}
                    onPick={(date) => dispatch({ type: "dueDate", date })}
                  />
                </Popover>
              )}
              {dueDate && !disabled && (
                <button
                  type="button"
                  className="line-chip"
                  onClick={() => {
                    dispatch({ type: "dueDate", date: null });
                    onTimeText("");
                  }}
                >
                  {t("todo.details.clearDate", "Clear date")}
                </button>
              )}
              <label className="details-time">
                <span>{timeLabel}</span>
                <input
                  className="details-input details-time-input"
                  inputMode="numeric"
                  placeholder="HH:MM"
                  value={timeText}
                  disabled={disabled || !dueDate}
                  aria-invalid={timeError}
                  aria-describedby={timeError ? timeErrorId : undefined}
                  onChange={(event) => onTimeText(event.target.value)}
                  onBlur={onTimeDone}
                />
              </label>
            </>
          )}
        </div>
      )}
      {!someday && state.dueDateOn && timeError && (
        <p id={timeErrorId} className="details-field-error" role="alert">
          {t("todo.details.timeInvalid", "Enter the time as HH:MM, from 00:00 to 23:59.")}
        </p>
      )}
      {!someday && !state.dueDateOn && (
        <div className="details-row">
          <Switch
            label={rangeLabel}
            on={state.finishBetweenOn}
            disabled={disabled}
            onChange={(on) => dispatch({ type: "finishBetweenSwitch", on })}
          />
          {state.finishBetweenOn && (
            <Popover
              label={
                start
                  ? `${rangeLabel}: ${monthAndDay(start, language)} – ${monthAndDay(end ?? start, language)}`
                  : t("todo.details.pickRange", "Pick the dates")
              }
              trigger={
                start ? (
                  <span>{`${monthAndDay(start, language)} – ${monthAndDay(end ?? start, language)}`}</span>
                ) : undefined
              }
              triggerClassName="line-day-button"
              disabled={disabled}
            >
              <RangePanel
                start={start}
                end={end}
                weekStartsOn={weekStartsOn}
                language={language}
                onPick={(from, to) => dispatch({ type: "range", start: from, end: to })}
              />
            </Popover>
          )}
        </div>
      )}
      {showRule &&
        (renderRecurrence ? (
          renderRecurrence({
            rule,
            onChange: (next) => dispatch({ type: "recurrence", rule: next }),
            disabled,
          })
        ) : (
          <p className="details-rule">
            <span className="details-label">{t("recurrence.button", "Recurrence")}</span>
            {rule
              ? recurrenceButtonLabel(tr(t), rule)
              : t("todo.details.noRule", "Does not repeat")}
          </p>
        ))}
      {!someday && anySchedule && (
        <Switch
          label={t("todo.hideFromAgenda", "Hide from agenda")}
          on={hidden}
          disabled={disabled}
          onChange={(on) => dispatch({ type: "hideFromAgenda", on })}
        />
      )}
    </div>
  );
}

const tr =
  (t: ReturnType<typeof useTranslation>["t"]) =>
  (key: string, english: string, values?: Record<string, unknown>) =>
    t(key, { defaultValue: english, ...values });

function CalendarPanel(props: {
  day: string;
  weekStartsOn: 0 | 1;
  language: string;
  onPick: (day: string) => void;
}) {
  const close = usePopoverClose();
  return (
    <Suspense fallback={<div className="line-calendar-loading" aria-hidden="true" />}>
      <Calendar
        {...props}
        latest={null}
        onPick={(day) => {
          props.onPick(day);
          close();
        }}
      />
    </Suspense>
  );
}

function RangePanel(props: RangeCalendarProps) {
  return (
    <Suspense fallback={<div className="line-calendar-loading" aria-hidden="true" />}>
      <RangeCalendar {...props} />
    </Suspense>
  );
}
