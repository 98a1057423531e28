// The card the public account pages share: logo, title, the language selector in the corner.

import i18next from "i18next";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { BASE_PATH, withBasePath } from "../../lib/build-constants";
import { currentLanguage, SUPPORTED_LANGUAGES } from "../../lib/i18n";
import { isOfflineError } from "../../lib/api/network-failure";
import "./auth-card.css";
import "./auth-pages.css";

export function LanguageSelector() {
  const { t, i18n } = useTranslation(["auth", "common"]);
  const language = currentLanguage();
  return (
    <div className="auth-languages" role="group" aria-label={t("auth:language", "Language")}>
      {SUPPORTED_LANGUAGES.map((code) => (
        <button
          key={code}
          type="button"
          lang={code}
          aria-pressed={language === code}
          onClick={() => void i18n.changeLanguage(code)}
        >
          {t(`common:languages.${code}`)}
        </button>
      ))}
    </div>
  );
}

function Brand() {
  const { t } = useTranslation("common");
  return <p className="auth-brand">{t("app.name", "Quorvel")}</p>;
}

export function AuthCard({
  title,
  children,
  footer,
  languages = false,
}: {
  title: string;
  children: ReactNode;
  footer?: ReactNode;
  languages?: boolean;
}) {
  return (
    <main className="start-page auth-page">
      {languages && <LanguageSelector />}
      <section className="start-card auth-card" aria-labelledby="auth-title">
        <img
          className="auth-logo"
          src={withBasePath("/logo.svg", BASE_PATH)}
          alt=""
          width={56}
          height={56}
        />
        <Brand />
        <h1 id="auth-title" className="auth-title">
          {title}
        </h1>
        {children}
        {footer && <footer className="auth-footer">{footer}</footer>}
      </section>
    </main>
  );
}

export const UNREACHABLE_KEY = "auth:serviceUnreachable";
export const UNREACHABLE_TEXT =
  "Cannot reach the service. Check your connection; you can sign in once it is back.";

/** The message of a failed request: the service's own words, the unreachable notice when the
 * service could not be reached (never the transport's internals), else the page's text. */
export function errorText(error: unknown, fallback: string): string {
  if (isOfflineError(error)) return i18next.t(UNREACHABLE_KEY, UNREACHABLE_TEXT);
  return error instanceof Error && error.message ? error.message : fallback;
}
