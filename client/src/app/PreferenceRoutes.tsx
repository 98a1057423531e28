// Routes that exist only when the user switched them on.

import { Navigate, Outlet } from "react-router";
import { useCurrentUser } from "../lib/auth/current-user";
import { readPreferences, type Preferences } from "../lib/auth/preferences";

export function RequirePreference({
  name,
  otherwise,
}: {
  name: keyof Pick<Preferences, "enable_planning" | "enable_communities">;
  otherwise: string;
}) {
  const user = useCurrentUser().data;
  if (!readPreferences(user?.preferences)[name]) return <Navigate to={otherwise} replace />;
  return <Outlet />;
}
