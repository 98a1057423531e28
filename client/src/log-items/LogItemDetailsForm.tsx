// The fields of a log item's details: title (with hashtag chips and suggestions), description,
// date, time, time spent, coach and privacy. The form only edits its value; the frame around it
// saves, deletes and closes.

import type { Hashtag, LogItem } from "@quorvel/domain";
import { useId, useState } from "react";
import { useTranslation } from "react-i18next";
import { PrivacyToggle } from "../components/encryption/PrivacyToggle";
import type { StripCoach } from "../home/strip-queries";
import type { Privacy } from "../offline/encryption";
import { DEFAULT_HASHTAG_COLOR } from "../offline/normalize";
import { useHashtagSuggestions } from "../offline/sync-runner";
import { DayControl } from "../tasks/line/DayControl";
import { Stepper } from "../tasks/line/Stepper";
import { stepMinutes } from "../tasks/line/steppers";
import { TitleEditor } from "../title-editor/TitleEditor";
import type { LogItemForm } from "./log-item-form";
import { pressLogTime, typedLogTime, type LogTimeField } from "./log-time-buttons";
import "../tasks/line/line.css";

const DEFAULT_COACH_COLOR = "#2C8FC9";

export interface LogItemDetailsFormProps {
  item: LogItem;
  form: LogItemForm;
  onChange: (form: LogItemForm) => void;
  coaches: readonly StripCoach[];
  weekStartsOn: 0 | 1;
  /** Which field a refused save points at, with its message. */
  fieldError?: { field: "date" | "time" | "timeSpent"; message: string } | null;
  disabled?: boolean;
}

export function LogItemDetailsForm({
  item,
  form,
  onChange,
  coaches,
  weekStartsOn,
  fieldError = null,
  disabled = false,
}: LogItemDetailsFormProps) {
  const { t } = useTranslation("common");
  const ids = useId();
  const hashtags = useHashtagSuggestions();
  // The time buttons snap on their first press after the field was opened or typed in.
  const [time, setTime] = useState<LogTimeField>(() => typedLogTime(form.time));
  const [timeFor, setTimeFor] = useState(form.time);
  if (timeFor !== form.time) {
    setTimeFor(form.time);
    if (time.text !== form.time) setTime(typedLogTime(form.time));
  }
  // A description is shown until asked for; an empty one opens as a field.
  const [editingDescription, setEditingDescription] = useState(form.description === "");

  const set = (fields: Partial<LogItemForm>) => onChange({ ...form, ...fields });
  const pressTime = (direction: 1 | -1) => {
    const next = pressLogTime(time, direction, new Date());
    setTime(next);
    setTimeFor(next.text);
    set({ time: next.text });
  };
  const errorOf = (field: "date" | "time" | "timeSpent") =>
    fieldError?.field === field ? fieldError.message : null;
  const errorId = `${ids}-error`;

  return (
    <div className="log-details-form">
      <TitleEditor
        title={form.title}
        hashtags={item.hashtags ?? []}
        withMentions={false}
        hashtagSuggestions={tagsOf(hashtags.data)}
        readOnly={disabled}
        onSave={(saved) => set({ title: saved.title })}
      />

      <div className="log-details-description">
        <div className="log-details-label-row">
          <label className="log-details-label" htmlFor={`${ids}-description`}>
            {t("tasks.logItem.description", "Description")}
          </label>
          {!editingDescription && (
            <button
              type="button"
              className="log-details-link"
              disabled={disabled}
              onClick={() => setEditingDescription(true)}
            >
              {t("tasks.logItem.editDescription", "Edit description")}
            </button>
          )}
        </div>
        {editingDescription ? (
          <textarea
            id={`${ids}-description`}
            className="log-details-textarea"
            rows={4}
            value={form.description}
            placeholder={t("tasks.logItem.descriptionPlaceholder", "Add notes (Markdown)")}
            disabled={disabled}
            onChange={(event) => set({ description: event.target.value })}
          />
        ) : (
          // Markdown shown as its text: nothing in it is interpreted.
          <div id={`${ids}-description`} className="log-details-markdown">
            {form.description}
          </div>
        )}
      </div>

      <div className="log-details-grid">
        <span className="log-details-label" id={`${ids}-date`}>
          {t("tasks.line.logDate", "Date")}
        </span>
        <div className="log-details-control" aria-labelledby={`${ids}-date`}>
          <DayControl
            label={t("tasks.line.logDate", "Date")}
            day={form.date}
            onChange={(date) => set({ date })}
            weekStartsOn={weekStartsOn}
            disabled={disabled}
          />
          <FieldError id={`${errorId}-date`} message={errorOf("date")} />
        </div>

        <label className="log-details-label" htmlFor={`${ids}-time`}>
          {t("tasks.line.time", "Time")}
        </label>
        <div className="log-details-control">
          <Stepper
            label={t("tasks.line.time", "Time")}
            decreaseLabel={t("tasks.line.decreaseTime", "Decrease time")}
            increaseLabel={t("tasks.line.increaseTime", "Increase time")}
            onDecrease={() => pressTime(-1)}
            onIncrease={() => pressTime(1)}
            disabled={disabled}
          >
            <input
              id={`${ids}-time`}
              className="line-time"
              type="text"
              inputMode="numeric"
              placeholder="--:--"
              maxLength={8}
              value={form.time}
              aria-invalid={errorOf("time") !== null}
              aria-describedby={errorOf("time") ? `${errorId}-time` : undefined}
              disabled={disabled}
              onChange={(event) => set({ time: event.target.value })}
            />
          </Stepper>
          <FieldError id={`${errorId}-time`} message={errorOf("time")} />
        </div>

        <label className="log-details-label" htmlFor={`${ids}-spent`}>
          {t("tasks.line.timeSpent", "Time spent")}
        </label>
        <div className="log-details-control">
          <Stepper
            label={t("tasks.line.timeSpent", "Time spent")}
            decreaseLabel={t("tasks.line.decreaseTimeSpent", "Decrease time spent")}
            increaseLabel={t("tasks.line.increaseTimeSpent", "Increase time spent")}
            onDecrease={() => set({ timeSpent: stepMinutes(form.timeSpent, -1) })}
            onIncrease={() => set({ timeSpent: stepMinutes(form.timeSpent, 1) })}
            decreaseDisabled={form.timeSpent.trim() === ""}
            disabled={disabled}
          >
            <input
              id={`${ids}-spent`}
              className="line-time log-details-minutes"
              type="text"
              inputMode="numeric"
              placeholder={t("tasks.logItem.minutes", "min")}
              value={form.timeSpent}
              aria-invalid={errorOf("timeSpent") !== null}
              aria-describedby={errorOf("timeSpent") ? `${errorId}-timeSpent` : undefined}
              disabled={disabled}
              onChange={(event) => set({ timeSpent: event.target.value })}
            />
          </Stepper>
          <span className="log-details-unit" aria-hidden="true">
            {t("tasks.logItem.minutes", "min")}
          </span>
          <FieldError id={`${errorId}-timeSpent`} message={errorOf("timeSpent")} />
        </div>

        <span className="log-details-label" id={`${ids}-coach`}>
          {t("tasks.logItem.assignedCoach", "Assigned coach")}
        </span>
        <div className="log-details-coaches" role="group" aria-labelledby={`${ids}-coach`}>
          <CoachButton
            label={t("tasks.logItem.noCoach", "None")}
            pressed={form.coachId === null}
            disabled={disabled}
            onPress={() => set({ coachId: null })}
          />
          {coaches.map((coach) => (
            <CoachButton
              key={coach.id}
              label={coach.name ?? `#${coach.id}`}
              color={coach.color || DEFAULT_COACH_COLOR}
              pressed={form.coachId === coach.id}
              disabled={disabled}
              onPress={() => set({ coachId: coach.id })}
            />
          ))}
        </div>

        <span className="log-details-label">{t("encryption.privacy.label", "Privacy")}</span>
        <div className="log-details-control">
          <PrivacyToggle
            value={form.privacy as Privacy}
            onChange={(privacy) => set({ privacy })}
            disabled={disabled}
          />
        </div>
      </div>
    </div>
  );
}

function FieldError({ id, message }: { id: string; message: string | null }) {
  if (!message) return null;
  return (
    <p id={id} className="log-details-field-error" role="alert">
      {message}
    </p>
  );
}

function CoachButton({
  label,
  color,
  pressed,
  disabled,
  onPress,
}: {
  label: string;
  color?: string;
  pressed: boolean;
  disabled: boolean;
  onPress: () => void;
}) {
  return (
    <button
      type="button"
      className="log-details-coach"
      aria-pressed={pressed}
      disabled={disabled}
      onClick={onPress}
    >
      {color && <span className="log-details-dot" style={{ background: color }} aria-hidden />}
      {label}
    </button>
  );
}

/** The suggestion list's hashtags, as the title editor's menu wants them. */
const tagsOf = (data: { hashtags?: unknown } | undefined): Hashtag[] =>
  (Array.isArray(data?.hashtags) ? (data.hashtags as { name?: unknown; color?: unknown }[]) : [])
    .filter((tag) => typeof tag?.name === "string" && tag.name !== "")
    .map((tag) => ({
      name: String(tag.name),
      color: typeof tag.color === "string" ? tag.color : DEFAULT_HASHTAG_COLOR,
    }));
