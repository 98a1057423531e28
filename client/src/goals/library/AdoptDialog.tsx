// Adopting a goal with one's own values: one input per configurable value, each starting from
// the goal's value, else the field's default; "Adopt the Goal" waits for every required value.

import type { Goal } from "@quorvel/domain";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { initialValue, isMissingValue, readFields } from "../editor/configurable";
import { ValueInput } from "../editor/ValueInput";
import { GoalIcon } from "../views/GoalIcon";
import { Dialog } from "./Dialog";

export function AdoptDialog({
  goal,
  onAdopt,
  onClose,
}: {
  goal: Goal;
  onAdopt: (values: Record<string, unknown>) => Promise<void>;
  onClose: () => void;
}) {
  const { t } = useTranslation("common");
  const fields = readFields(goal.configurable_fields);
  const [values, setValues] = useState<Record<string, unknown>>(() =>
    Object.fromEntries(
      fields.map((field) => [field.key, initialValue(field, goal.configurable_values ?? {})]),
    ),
  );
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const missing = fields.some((field) => isMissingValue(field, values[field.key]));
  return (
    <Dialog title={t("goals.adopt.title", "Configure goal")} onClose={onClose}>
      <div className="goal-dialog-head">
        <GoalIcon seed={goal.icon_seed ?? String(goal.id)} size={36} />
        <div>
          <strong>{goal.title}</strong>
          {goal.description && <p className="goal-muted">{goal.description}</p>}
        </div>
      </div>
      {fields.length === 0 ? (
        <p className="goal-muted">
          {t("goals.adopt.noValues", "This goal does not need extra values.")}
        </p>
      ) : (
        <div className="goal-adopt-fields">
          {fields.map((field) => (
            <label key={field.key} className="goal-field">
              <span>{field.label}</span>
              <ValueInput
                field={field}
                value={values[field.key]}
                label={field.label}
                onChange={(value) => setValues((current) => ({ ...current, [field.key]: value }))}
              />
            </label>
          ))}
        </div>
      )}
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
          className="goal-button goal-primary"
          disabled={busy || missing}
          onClick={() => {
            setBusy(true);
            onAdopt(values).then(onClose, (failure: unknown) => {
              setError(
                failure instanceof Error && failure.message
                  ? failure.message
                  : t("goals.importError", "Failed to add goal"),
              );
              setBusy(false);
            });
          }}
        >
          {t("goals.adopt.confirm", "Adopt the Goal")}
        </button>
      </footer>
    </Dialog>
  );
}
