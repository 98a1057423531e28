// The side panel of the rule editor: the next five occurrences of the rule being built.

import { previewOccurrences, type Day, type RecurrenceRule } from "@quorvel/domain";
import { useId } from "react";
import { useTranslation } from "react-i18next";
import { longDate } from "./DayPickerButton";
import type { RepeatType } from "./rule-form";
import type { Translate } from "./RuleFields";

export function RulePreview({
  rule,
  type,
  today,
  t,
}: {
  rule: RecurrenceRule | null;
  type: RepeatType;
  today: Day;
  t: Translate;
}) {
  const { i18n } = useTranslation("common");
  const headingId = useId();
  const language = i18n.resolvedLanguage ?? "en";
  const days = rule ? previewOccurrences(rule, today, 5) : [];
  return (
    <aside className="rule-preview" aria-labelledby={headingId} aria-live="polite">
      <h4 id={headingId} className="rule-preview-heading">
        {t("recurrence.next5Occurrences", "Next 5 occurrences")}
      </h4>
      {type === "none" ? (
        <p className="rule-preview-note">
          {t("recurrence.selectPattern", "Select a repeat pattern")}
        </p>
      ) : days.length === 0 ? (
        <p className="rule-preview-note">{t("recurrence.noOccurrences", "No occurrences")}</p>
      ) : (
        <ol className="rule-preview-list">
          {days.map((day) => (
            <li key={day}>{longDate(day, language)}</li>
          ))}
        </ol>
      )}
    </aside>
  );
}
