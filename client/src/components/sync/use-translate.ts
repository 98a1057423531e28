import { useTranslation } from "react-i18next";
import type { Translate } from "./status-text";

/** The common catalogue as a `Translate`, with the language in use. */
export function useTranslate(): { t: Translate; language: string } {
  const { t, i18n } = useTranslation("common");
  const translate: Translate = (key, fallback, values) =>
    t(key, { defaultValue: fallback, ...values });
  return { t: translate, language: i18n.resolvedLanguage ?? i18n.language ?? "en" };
}
