// The activity sidebar: what was done today, today's log entries, and the activity log. Its
// blocks are headed but unnamed sections, so the stream's rows stay the only regions of their names.
// A long block shows its first entries and more on request: a day with hundreds of entries would
// otherwise put thousands of elements on the home screen, which every keystroke pays for.

import { useState } from "react";
import { useTranslation } from "react-i18next";
import { ActivityLog } from "./ActivityLog";
import type { SidebarItem } from "./sidebar-items";

/** Entries a block shows at first, and how many more each "Show more" adds. */
export const BLOCK_FIRST = 12;
export const BLOCK_STEP = 50;

export function SidebarBlock({
  title,
  count,
  items,
  onOpen,
}: {
  title: string;
  count: number;
  items: readonly SidebarItem[];
  onOpen?: (id: number) => void;
}) {
  const { t } = useTranslation("common");
  const [limit, setLimit] = useState(BLOCK_FIRST);
  const shown = items.length > limit ? items.slice(0, limit) : items;
  const hidden = items.length - shown.length;
  return (
    <section className="sidebar-block">
      <header className="sidebar-head">
        <h2>{title}</h2>
        <span className="sidebar-count">
          {t("sidebar.countToday", "{{n}} today", { n: count })}
        </span>
      </header>
      {items.length > 0 && (
        <ul className="sidebar-items">
          {shown.map((item) => (
            <li key={item.id}>
              {onOpen && !item.locked ? (
                <button type="button" className="sidebar-item" onClick={() => onOpen(item.id)}>
                  <span className="sidebar-item-title">{item.title}</span>
                  <span className="sidebar-item-time">{item.time}</span>
                </button>
              ) : (
                <div className="sidebar-item" data-locked={item.locked ? "true" : undefined}>
                  <span className="sidebar-item-title">{item.title}</span>
                  <span className="sidebar-item-time">{item.time}</span>
                </div>
              )}
            </li>
          ))}
        </ul>
      )}
      {hidden > 0 ? (
        <button
          type="button"
          className="sidebar-more"
          onClick={() => setLimit((current) => current + BLOCK_STEP)}
        >
          {t("sidebar.showMore", "Show {{count}} more", { count: Math.min(hidden, BLOCK_STEP) })}
        </button>
      ) : (
        limit > BLOCK_FIRST && (
          <button type="button" className="sidebar-more" onClick={() => setLimit(BLOCK_FIRST)}>
            {t("sidebar.showLess", "Show less")}
          </button>
        )
      )}
    </section>
  );
}

export function ActivitySidebar({
  done,
  logs,
  onOpenDone,
  onOpenLog,
}: {
  done: readonly SidebarItem[];
  logs: readonly SidebarItem[];
  onOpenDone?: (id: number) => void;
  onOpenLog?: (id: number) => void;
}) {
  const { t } = useTranslation("common");
  return (
    <aside className="activity-sidebar" aria-label={t("sidebar.label", "Activity sidebar")}>
      <SidebarBlock
        title={t("sidebar.done", "Done")}
        count={done.length}
        items={done}
        onOpen={onOpenDone}
      />
      <SidebarBlock
        title={t("sidebar.logs", "Logs")}
        count={logs.length}
        items={logs}
        onOpen={onOpenLog}
      />
      <section className="sidebar-block">
        <header className="sidebar-head">
          <h2>{t("sidebar.activity", "Activity")}</h2>
        </header>
        <ActivityLog />
      </section>
    </aside>
  );
}
