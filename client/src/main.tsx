import { StrictMode, Suspense } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./App";
import { BASE_PATH } from "./lib/build-constants";
import { initI18n } from "./lib/i18n";
import { IS_DESKTOP_SHELL } from "./lib/runtime";
import { applyServiceWorkerPolicy } from "./lib/service-worker";
import "./styles.css";

void initI18n(BASE_PATH);

void applyServiceWorkerPolicy(
  IS_DESKTOP_SHELL,
  BASE_PATH,
  { serviceWorker: navigator.serviceWorker, caches: window.caches },
  () => window.location.reload(),
);

const container = document.getElementById("root");
if (!container) throw new Error('The page has no element with id "root"');

createRoot(container).render(
  <StrictMode>
    <Suspense fallback={null}>
      <App />
    </Suspense>
  </StrictMode>,
);
