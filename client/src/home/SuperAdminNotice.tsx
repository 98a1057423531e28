// What a super administrator sees at home instead of tasks: they manage the service, not a list.

import { useTranslation } from "react-i18next";

export function SuperAdminNotice() {
  const { t } = useTranslation("common");
  return (
    <div className="super-admin-notice" role="status">
      <h1>{t("home.superAdminNotice", "You are logged in as a super admin.")}</h1>
      <p>
        {t(
          "home.superAdminDescription",
          "Super admins manage users and the service's settings; tasks are for regular accounts.",
        )}
      </p>
    </div>
  );
}
