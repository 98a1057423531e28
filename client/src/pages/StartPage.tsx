import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import { BASE_PATH, withBasePath } from "../lib/build-constants";
import { currentLanguage, SUPPORTED_LANGUAGES } from "../lib/i18n";
import "./StartPage.css";

const FEATURES = [
  { key: "start.features.tasks", icon: "M5 12.5l4.5 4.5L19 7.5" },
  {
    key: "start.features.goals",
    icon: "M4 16.5l5-5 3.5 3.5L19 8.5M14.5 8.5H19V13",
  },
  {
    key: "start.features.offline",
    icon: "M4 14a4 4 0 014-4 6 6 0 0111.5 2A3.5 3.5 0 0118 19H8a4 4 0 01-4-5z",
  },
] as const;

export default function StartPage() {
  const { t, i18n } = useTranslation(["common", "auth"]);
  const language = currentLanguage();

  return (
    <main className="start-page">
      <section className="start-card" aria-labelledby="start-title">
        <img
          className="start-logo"
          src={withBasePath("/logo.svg", BASE_PATH)}
          alt=""
          width={88}
          height={88}
        />
        <h1 id="start-title" className="start-title">
          {t("app.name")}
        </h1>
        <p className="start-tagline">{t("start.tagline")}</p>
        <p className="start-intro">{t("start.intro")}</p>

        <ul className="start-features">
          {FEATURES.map((feature) => (
            <li key={feature.key}>
              <svg viewBox="0 0 24 24" aria-hidden="true" className="start-feature-icon">
                <path d={feature.icon} />
              </svg>
              <span>{t(feature.key)}</span>
            </li>
          ))}
        </ul>

        <p className="start-status" role="status">
          <span className="start-status-dot" aria-hidden="true" />
          <span>
            {t("auth:welcome.ready", "Your workspace is ready. Sign in to continue.")}{" "}
            <Link to="/login" className="start-sign-in">
              {t("auth:login.title", "Sign in")}
            </Link>
          </span>
        </p>

        <footer className="start-footer">
          <span id="start-language-label">{t("start.language")}</span>
          <div className="start-languages" role="group" aria-labelledby="start-language-label">
            {SUPPORTED_LANGUAGES.map((code) => (
              <button
                key={code}
                type="button"
                lang={code}
                aria-pressed={language === code}
                onClick={() => void i18n.changeLanguage(code)}
              >
                {t(`languages.${code}`)}
              </button>
            ))}
          </div>
        </footer>
      </section>
    </main>
  );
}
