import type { MessageValue } from "@quorvel/domain";
import { useTranslation } from "react-i18next";
import { renderMessage } from "../../tasks/recurrence-text";

/** Renders the domain's messages (key, English text, values) through the common catalogue. */
export function useMessage() {
  const { t, i18n } = useTranslation("common");
  const render = (value: MessageValue) =>
    renderMessage((key, fallback, values) => t(key, { defaultValue: fallback, ...values }), value);
  return { t, render, locale: i18n.resolvedLanguage ?? i18n.language ?? "en" };
}
