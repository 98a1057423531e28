import { lazy, useEffect } from "react";
import { APP_NAME } from "./lib/build-constants";
import { IS_DESKTOP_SHELL } from "./lib/runtime";

const StartPage = lazy(() => import("./pages/StartPage"));

export function App() {
  useEffect(() => {
    document.title = APP_NAME;
  }, []);

  // The desktop theme styles only what sits under this body attribute.
  useEffect(() => {
    if (!IS_DESKTOP_SHELL) return;
    document.body.setAttribute("data-velvane-desktop-shell", "true");
    return () => document.body.removeAttribute("data-velvane-desktop-shell");
  }, []);

  return <StartPage />;
}
