// On narrow screens the stream and the activity sidebar take turns; this switch chooses.

import { useTranslation } from "react-i18next";

export type HomeView = "stream" | "activity";

export function StreamActivitySwitch({
  view,
  onChange,
  activityCount,
}: {
  view: HomeView;
  onChange: (view: HomeView) => void;
  activityCount: number;
}) {
  const { t } = useTranslation("common");
  return (
    <div className="home-switch" role="group" aria-label={t("home.viewSwitch", "Show")}>
      <button type="button" aria-pressed={view === "stream"} onClick={() => onChange("stream")}>
        {t("home.stream", "Stream")}
      </button>
      <button type="button" aria-pressed={view === "activity"} onClick={() => onChange("activity")}>
        {t("home.activity", "Activity")}
        {activityCount > 0 && <span className="home-switch-count">{activityCount}</span>}
      </button>
    </div>
  );
}
