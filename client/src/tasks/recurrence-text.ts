// A recurrence rule in the user's language: the shared domain code describes the rule as
// translation keys with English texts, rendered here through the catalogues.

import { describeRecurrence, type MessageValue } from "@quorvel/domain";

/** Looks a key up with its English text and values (i18next's `t` with `defaultValue`). */
export type Translate = (key: string, fallback: string, values?: Record<string, unknown>) => string;

export function renderMessage(t: Translate, value: MessageValue): string {
  if (typeof value === "string") return value;
  if (typeof value === "number") return String(value);
  if (Array.isArray(value)) return value.map((part) => renderMessage(t, part)).join(", ");
  const values = Object.fromEntries(
    Object.entries(value.values ?? {}).map(([name, inner]) => [name, renderMessage(t, inner)]),
  );
  return t(value.key, value.defaultValue, values);
}

/** The rule in words, e.g. "Every 2 weeks on Mon, Thu, 5 times"; null for a rule that does not recur. */
export function recurrenceText(t: Translate, rule: unknown): string | null {
  const parts = describeRecurrence(rule);
  return parts ? parts.map((part) => renderMessage(t, part)).join("") : null;
}

/** The rule button's label: the description up to its first comma, or "Recurrence" without a rule. */
export function recurrenceButtonLabel(t: Translate, rule: unknown): string {
  const text = recurrenceText(t, rule);
  return text === null ? t("recurrence.button", "Recurrence") : (text.split(",")[0] ?? text);
}
