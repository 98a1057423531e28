// The frame around signed-in pages: the rail on the left, the routed page beside it. Navigation
// from the rail is a low-priority transition: the old page stays (dimmed) until the new one is
// ready, except that going home shows the home skeleton at once.

import { Suspense, useCallback, useEffect, useMemo, useRef, useState, useTransition } from "react";
import { Outlet, useLocation, useNavigate, useOutletContext } from "react-router";
import { useCurrentUser } from "../lib/auth/current-user";
import { SyncPanel } from "../components/sync/SyncPanel";
import { useSyncStatus } from "../offline/sync-runner/sync-status";
import {
  ActivityRegistryContext,
  pickActivity,
  type ActivityRegistration,
  type ActivityRegistry,
  type RegisteredActivity,
} from "./activity-registry";
import { CelebrationLayer } from "../components/celebration/CelebrationLayer";
import { DefaultActivity } from "./DefaultActivity";
import { HomeSkeleton } from "./HomeSkeleton";
import { NavRail } from "./NavRail";
import "./frame.css";

export const DESKTOP_BODY_ATTRIBUTE = "data-velvane-desktop-shell";

export function DesktopFrame({ rail = true }: { rail?: boolean }) {
  const location = useLocation();
  // The sign-in guard hands its user to the routed page through the frame.
  const guardContext = useOutletContext();
  const navigate = useNavigate();
  const user = useCurrentUser().data;
  const syncStatus = useSyncStatus();
  const showRail = rail && !!user;
  const [entries, setEntries] = useState<RegisteredActivity[]>([]);
  const ids = useRef(0);
  const [isPending, startTransition] = useTransition();
  const [target, setTarget] = useState<string | null>(null);

  useEffect(() => {
    document.body.setAttribute(DESKTOP_BODY_ATTRIBUTE, "true");
    return () => document.body.removeAttribute(DESKTOP_BODY_ATTRIBUTE);
  }, []);

  const registry = useMemo<ActivityRegistry>(
    () => ({
      nextId: () => ++ids.current,
      register: (id: number, entry: ActivityRegistration) => {
        setEntries((list) => [...list.filter((e) => e.id !== id), { ...entry, id }]);
        return () => setEntries((list) => list.filter((e) => e.id !== id));
      },
    }),
    [],
  );

  const goTo = useCallback(
    (to: string) => {
      setTarget(to);
      startTransition(() => {
        void navigate(to);
      });
    },
    [navigate],
  );

  // The target counts only while its transition runs.
  const activePath = isPending && target ? target : location.pathname;
  const goingHome = isPending && target === "/" && location.pathname !== "/";
  const atHome = location.pathname === "/";

  return (
    <ActivityRegistryContext.Provider value={registry}>
      <div className={showRail ? "desktop-frame" : "desktop-frame no-rail"}>
        <CelebrationLayer />
        {showRail && user && (
          <>
            <DefaultActivity />
            <NavRail
              user={user}
              activePath={activePath}
              activity={pickActivity(entries)}
              onNavigate={goTo}
              sync={{
                syncing: syncStatus.syncing,
                pending: syncStatus.pendingCount,
                problem: syncStatus.conflictCount > 0 || syncStatus.error !== null,
              }}
              syncPanel={<SyncPanel />}
            />
          </>
        )}
        <main className="desktop-main" data-dimmed={isPending ? "true" : undefined}>
          {goingHome ? (
            <HomeSkeleton />
          ) : (
            <Suspense fallback={atHome ? <HomeSkeleton /> : null}>
              <Outlet context={guardContext} />
            </Suspense>
          )}
        </main>
      </div>
    </ActivityRegistryContext.Provider>
  );
}
