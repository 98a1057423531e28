// The navigation rail: the main areas at the top; activity, sync and the user's avatar below.

import { useEffect, useRef, useState, type MouseEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import { readPreferences } from "../lib/auth/preferences";
import { shownName, type User } from "../lib/auth/user";
import type { RegisteredActivity } from "./activity-registry";
import { isItemActive, isProfileActive, railItems } from "./navigation";

const ICONS: Record<string, string> = {
  today: "M5 12.5l4.5 4.5L19 7.5",
  purpose: "M12 3a9 9 0 100 18 9 9 0 000-18zm0 5a4 4 0 100 8 4 4 0 000-8z",
  people:
    "M8 11a3 3 0 100-6 3 3 0 000 6zm8 0a3 3 0 100-6 3 3 0 000 6zM3 19a5 5 0 0110 0m-1 0a5 5 0 019 0",
  activity: "M3 12h4l3-7 4 14 3-7h4",
  sync: "M4 12a8 8 0 0114-5l2 2M20 12a8 8 0 01-14 5l-2-2M20 4v5h-5M4 20v-5h5",
};

function Icon({ name, spinning = false }: { name: string; spinning?: boolean }) {
  return (
    <svg
      viewBox="0 0 24 24"
      aria-hidden="true"
      className={spinning ? "rail-icon spinning" : "rail-icon"}
    >
      <path d={ICONS[name]} />
    </svg>
  );
}

function Badge({ value }: { value: string | null }) {
  return value ? (
    <span className="rail-badge" data-testid="rail-badge">
      {value}
    </span>
  ) : null;
}

/** The sync state shown on the rail. */
export interface RailSyncState {
  syncing: boolean;
  pending: number;
  problem: boolean;
}

export function syncBadge({ pending, problem }: RailSyncState): string | null {
  if (pending > 0) return String(pending);
  return problem ? "!" : null;
}

export function NavRail({
  user,
  activePath,
  activity,
  onNavigate,
  sync = { syncing: false, pending: 0, problem: false },
  syncPanel = null,
}: {
  user: User;
  activePath: string;
  activity: RegisteredActivity | null;
  onNavigate: (to: string) => void;
  sync?: RailSyncState;
  /** The content of the sync pop-over. */
  syncPanel?: ReactNode;
}) {
  const { t } = useTranslation("common");
  const [activityOpen, setActivityOpen] = useState(false);
  const [syncOpen, setSyncOpen] = useState(false);
  const [seen, setSeen] = useState<Record<number, number>>({});
  const unseen = activity ? activity.count - (seen[activity.id] ?? 0) : 0;

  const follow = (to: string) => (event: MouseEvent) => {
    event.preventDefault();
    setActivityOpen(false);
    setSyncOpen(false);
    onNavigate(to);
  };

  const toggleActivity = () => {
    if (!activityOpen && activity) setSeen((s) => ({ ...s, [activity.id]: activity.count }));
    setSyncOpen(false);
    setActivityOpen((open) => !open);
  };

  const toggleSync = () => {
    setActivityOpen(false);
    setSyncOpen((open) => !open);
  };

  // Escape closes an open pop-over, wherever the focus is, and hands the focus back to the
  // button that opened it.
  const activityButton = useRef<HTMLButtonElement>(null);
  const syncButton = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (!activityOpen && !syncOpen) return;
    const opener = activityOpen ? activityButton : syncButton;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      opener.current?.focus();
      setActivityOpen(false);
      setSyncOpen(false);
    };
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, [activityOpen, syncOpen]);

  const name = shownName(user);
  return (
    <nav className="nav-rail" aria-label={t("nav.main", "Main navigation")}>
      <ul className="rail-group">
        {railItems(readPreferences(user.preferences)).map((item) => (
          <li key={item.key}>
            <Link
              to={item.to}
              onClick={follow(item.to)}
              className="rail-item"
              aria-current={isItemActive(item, activePath) ? "page" : undefined}
              title={t(item.labelKey, item.label)}
            >
              <Icon name={item.key} />
              <span className="rail-label">{t(item.labelKey, item.label)}</span>
            </Link>
          </li>
        ))}
      </ul>
      <div className="rail-footer">
        <div className="rail-popover-anchor">
          <button
            ref={activityButton}
            type="button"
            className="rail-item"
            aria-expanded={activityOpen}
            onClick={toggleActivity}
            title={t("nav.activity", "Activity")}
          >
            <Icon name="activity" />
            <span className="rail-label">{t("nav.activity", "Activity")}</span>
            <Badge value={unseen > 0 ? String(unseen) : null} />
          </button>
          {activityOpen && (
            <div className="rail-popover" role="dialog" aria-label={t("nav.activity", "Activity")}>
              {activity?.content ?? <p>{t("loading", "Loading...")}</p>}
            </div>
          )}
        </div>
        <div className="rail-popover-anchor">
          <button
            ref={syncButton}
            type="button"
            className="rail-item"
            aria-expanded={syncOpen}
            onClick={toggleSync}
            title={t("nav.sync", "Sync")}
          >
            <Icon name="sync" spinning={sync.syncing} />
            <span className="rail-label">{t("nav.sync", "Sync")}</span>
            <Badge value={syncBadge(sync)} />
          </button>
          {syncOpen && (
            <div className="rail-popover" role="dialog" aria-label={t("nav.sync", "Sync")}>
              {syncPanel}
            </div>
          )}
        </div>
        <Link
          to="/profile"
          onClick={follow("/profile")}
          className="rail-item rail-avatar"
          aria-current={isProfileActive(activePath) ? "page" : undefined}
          title={name}
        >
          <span className="avatar-initial" aria-hidden="true">
            {name.slice(0, 1).toUpperCase()}
          </span>
          <span className="visually-hidden">{name}</span>
        </Link>
      </div>
    </nav>
  );
}
