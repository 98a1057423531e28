import { lazy, Suspense, useEffect } from "react";
import { Route, Routes } from "react-router";
import { APP_NAME } from "./lib/build-constants";
import { IS_DESKTOP_SHELL } from "./lib/runtime";

const StartPage = lazy(() => import("./pages/StartPage"));
const LoginPage = lazy(() => import("./pages/LoginPage"));

/** The application root: rendered once inside the router. */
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

  return (
    <Suspense fallback={null}>
      <Routes>
        <Route path="/login" element={<LoginPage />} />
        <Route path="*" element={<StartPage />} />
      </Routes>
    </Suspense>
  );
}
