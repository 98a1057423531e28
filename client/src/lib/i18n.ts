// The language facility: English and Czech catalogues loaded over HTTP from public/locales.

import i18n from "i18next";
import LanguageDetector from "i18next-browser-languagedetector";
import HttpBackend from "i18next-http-backend";
import { initReactI18next } from "react-i18next";
import { withBasePath } from "./build-constants";

export const SUPPORTED_LANGUAGES = ["en", "cs"] as const;
export type Language = (typeof SUPPORTED_LANGUAGES)[number];
export const FALLBACK_LANGUAGE: Language = "en";
export const NAMESPACES = ["common", "auth"] as const;

const LANGUAGE_STORAGE_KEY = "quorvel.language";
const LANGUAGE_COOKIE = "quorvel_language";

/** Only the language part of a tag counts: "cs-CZ" means "cs". */
export function languagePart(tag: string): string {
  return tag.split(/[-_]/)[0]?.toLowerCase() ?? "";
}

export function initI18n(basePath: string): Promise<unknown> {
  i18n.on("languageChanged", (language) => {
    document.documentElement.lang = languagePart(language);
  });
  return i18n
    .use(HttpBackend)
    .use(LanguageDetector)
    .use(initReactI18next)
    .init({
      supportedLngs: [...SUPPORTED_LANGUAGES],
      fallbackLng: FALLBACK_LANGUAGE,
      load: "languageOnly",
      ns: [...NAMESPACES],
      defaultNS: "common",
      backend: { loadPath: withBasePath("/locales/{{lng}}/{{ns}}.json", basePath) },
      detection: {
        order: ["querystring", "cookie", "localStorage", "navigator"],
        lookupQuerystring: "lng",
        lookupCookie: LANGUAGE_COOKIE,
        lookupLocalStorage: LANGUAGE_STORAGE_KEY,
        caches: ["localStorage", "cookie"],
        convertDetectedLanguage: languagePart,
      },
      // React escapes what it renders; catalogue values are inserted as they are.
      interpolation: { escapeValue: false },
      react: { useSuspense: true },
    });
}

/** The language in use: the resolved one, else the current one, else English. */
export function currentLanguage(): string {
  return i18n.resolvedLanguage ?? i18n.language ?? FALLBACK_LANGUAGE;
}
