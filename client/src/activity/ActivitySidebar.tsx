// The activity sidebar: what was done today, today's log entries, and the activity log. Its
// blocks are headed but unnamed sections, so the stream's rows stay the only regions of their names.

import { useTranslation } from "react-i18next";
import { ActivityLog } from "./ActivityLog";
import type { SidebarItem } from "./sidebar-items";

function Block({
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
          {items.map((item) => (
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
      <Block
        title={t("sidebar.done", "Done")}
        count={done.length}
        items={done}
        onOpen={onOpenDone}
      />
      <Block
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
