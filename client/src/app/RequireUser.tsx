// The sign-in guard: waits for the current user, then renders the route or sends the visitor to
// "/login" with the place to come back to.

import { useTranslation } from "react-i18next";
import { Navigate, Outlet, useLocation } from "react-router";
import { useCurrentUser } from "../lib/auth/current-user";

export function RequireUser() {
  const { t } = useTranslation("common");
  const location = useLocation();
  const currentUser = useCurrentUser();
  if (currentUser.isPending) {
    return <p className="route-loading">{t("loading", "Loading...")}</p>;
  }
  if (!currentUser.data) return <Navigate to="/login" replace state={{ from: location }} />;
  return <Outlet context={currentUser.data} />;
}

/** Paths outside the table: nothing while the user loads, then "/" or "/login". */
export function UnknownPath() {
  const currentUser = useCurrentUser();
  if (currentUser.isPending) return null;
  return <Navigate to={currentUser.data ? "/" : "/login"} replace />;
}
