// Public pages (profiles, shared reports): alone when embedded with `embed=true`, otherwise in
// the desktop frame, whose rail appears only for a signed-in visitor.

import { Outlet, useSearchParams } from "react-router";
import { DesktopFrame } from "./DesktopFrame";

export function PublicFrame() {
  const [params] = useSearchParams();
  if (params.get("embed") === "true") return <Outlet />;
  return <DesktopFrame />;
}
