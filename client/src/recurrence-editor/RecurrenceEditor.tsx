// The recurrence rule button of a task's details and its editor popover: the repeat type, every n
// units, the start day, the weekdays, the monthly and yearly day, the end, and beside them the next
// five occurrences. Each change of the built rule is handed on at once (null for no repeat).

import { localDayOf, type RecurrenceRule } from "@quorvel/domain";
import { useEffect, useId, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { WeekStartDay } from "../lib/auth/preferences";
import { Popover } from "../tasks/line/Popover";
import "../tasks/line/line.css";
import { recurrenceButtonLabel } from "../tasks/recurrence-text";
import { RuleFields, type Translate } from "./RuleFields";
import { buildRule, formFromRule, serializeRule, type RuleForm } from "./rule-form";
import { RulePreview } from "./RulePreview";
import "./recurrence-editor.css";

export interface RecurrenceEditorProps {
  /** The task's rule (or the pending one), null without one. */
  rule: RecurrenceRule | null | undefined;
  /** Called with each new rule built while editing; null when the repeat is turned off. */
  onChange: (rule: RecurrenceRule | null) => void;
  disabled?: boolean;
  /** The user's first day of the week, for the calendars. */
  weekStartDay: WeekStartDay;
}

export function RecurrenceEditor({
  rule,
  onChange,
  disabled = false,
  weekStartDay,
}: RecurrenceEditorProps) {
  const { t: translate } = useTranslation("common");
  const t: Translate = (key, english, values) =>
    translate(key, { defaultValue: english, ...values });
  const label = recurrenceButtonLabel(t, rule);
  return (
    <Popover
      label={label}
      triggerClassName="line-chip rule-button"
      disabled={disabled}
      align="start"
    >
      <RuleEditorPanel rule={rule ?? null} onChange={onChange} weekStartDay={weekStartDay} />
    </Popover>
  );
}

function RuleEditorPanel({
  rule,
  onChange,
  weekStartDay,
}: {
  rule: RecurrenceRule | null;
  onChange: (rule: RecurrenceRule | null) => void;
  weekStartDay: WeekStartDay;
}) {
  const { t: translate } = useTranslation("common");
  const t: Translate = (key, english, values) =>
    translate(key, { defaultValue: english, ...values });
  const headingId = useId();
  const today = localDayOf(new Date());
  const [form, setForm] = useState<RuleForm>(() => formFromRule(rule));
  const built = useMemo(() => buildRule(form, today), [form, today]);
  const serialized = serializeRule(built);
  // The form as last handed on (or loaded): a rule from outside that differs reloads the form.
  const last = useRef(serializeRule(buildRule(formFromRule(rule), today)));
  const incoming = serializeRule(buildRule(formFromRule(rule), today));

  useEffect(() => {
    if (incoming !== last.current) {
      last.current = incoming;
      setForm(formFromRule(rule));
    }
    // Reload only when the task's rule itself changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [incoming]);

  useEffect(() => {
    if (serialized === last.current) return;
    last.current = serialized;
    onChange(built);
  }, [serialized, built, onChange]);

  return (
    <div className="rule-editor" aria-labelledby={headingId} role="group">
      <h3 id={headingId} className="visually-hidden">
        {t("recurrence.editorTitle", "Repeat rule")}
      </h3>
      <RuleFields
        form={form}
        onForm={(change) => setForm((current) => ({ ...current, ...change }))}
        today={today}
        weekStartsOn={weekStartDay === "sunday" ? 0 : 1}
        t={t}
      />
      <RulePreview rule={built} type={form.type} today={today} t={t} />
    </div>
  );
}
