// Start-up, in order: the origins (computed as their module loads), the language facility, the
// service-worker rule of the platform, the user store and what a sync refreshes, the query cache,
// then the mounted tree.

import { platform } from "@platform";
import { QueryClientProvider } from "@tanstack/react-query";
import { StrictMode, Suspense } from "react";
import { createRoot } from "react-dom/client";
import { BrowserRouter } from "react-router";
import { App } from "./App";
import { prefetchHome } from "./app/AppRoutes";
import { registerAppSyncRefreshes } from "./app/sync-refreshes";
import { SyncBadge } from "./components/sync/SyncBadge";
import { ToastLayer } from "./components/ToastLayer";
import { warmStart } from "./app/warm-start";
import { BASE_PATH } from "./lib/build-constants";
import { registerUserStore } from "./lib/auth/user-store";
import { initI18n } from "./lib/i18n";
import "./lib/origins";
import { createQueryClient } from "./lib/query-client";
import { applyServiceWorkerPolicy } from "./lib/service-worker";
import { SyncRunner } from "./offline/sync-runner/SyncRunner";
import { offlineUserStore } from "./offline/user-store";
import "./styles.css";

void initI18n(BASE_PATH);

// Inside the shell: remove the workers and caches of an earlier web visit; on the web: register
// the worker. Inside the shell the desktop-appearance sync starts after this, chained on the
// returned promise.
void applyServiceWorkerPolicy(
  platform.desktop,
  BASE_PATH,
  { serviceWorker: navigator.serviceWorker, caches: window.caches },
  () => window.location.reload(),
);

// The kept user and the passphrase live in the offline layer; the foundation only knows the store.
registerUserStore(offlineUserStore);
// What a sync refreshes: each feature's lists.
registerAppSyncRefreshes();

const queryClient = createQueryClient();
prefetchHome();
void warmStart(queryClient);

const container = document.getElementById("root");
if (!container) throw new Error('The page has no element with id "root"');

createRoot(container).render(
  <StrictMode>
    <QueryClientProvider client={queryClient}>
      <BrowserRouter basename={BASE_PATH.replace(/\/+$/, "") || "/"}>
        <SyncRunner>
          <App />
          <Suspense fallback={null}>
            <SyncBadge />
          </Suspense>
        </SyncRunner>
      </BrowserRouter>
      <ToastLayer />
    </QueryClientProvider>
  </StrictMode>,
);
