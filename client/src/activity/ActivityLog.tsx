// The "Activity" block: the first five events of the activity log, oldest first, each with the
// actor's initial (or a mark by type), its line, its subtitle and its time of day. Shown unseen
// events are reported seen.

import { parseTimestamp } from "@quorvel/domain";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { clockOfMinute } from "../tasks/timeline/clusters";
import { useActivityLog } from "./activity-log-query";
import { eventText, type Translate } from "./event-text";
import { shownEvents, type ActivityEvent } from "./events";
import { useSeenReports } from "./use-seen-reports";

const TYPE_MARKS: Record<string, string> = {
  unread_comment: "\u{1F4AC}",
  new_report_comments: "\u{1F4AC}",
  new_report_views: "\u{1F441}",
  new_profile_views: "\u{1F441}",
};

function timeOf(event: ActivityEvent): string | null {
  const at = parseTimestamp(event.timestamp);
  if (at === null) return null;
  const date = new Date(at);
  return clockOfMinute(date.getHours() * 60 + date.getMinutes());
}

function EventMark({ event }: { event: ActivityEvent }) {
  const name = event.actor?.display_name?.trim();
  const emoji = event.type === "new_report_reactions" ? event.title_args?.emoji : null;
  const mark =
    typeof emoji === "string" && emoji !== ""
      ? emoji
      : name
        ? name.slice(0, 1).toUpperCase()
        : (TYPE_MARKS[event.type] ?? "\u2022");
  return (
    <span className="activity-mark" data-kind={name ? "actor" : "type"} aria-hidden="true">
      {mark}
    </span>
  );
}

export function ActivityLog() {
  const { t, i18n } = useTranslation("common");
  const translate: Translate = (key, fallback, values) => t(key, fallback, values ?? {});
  const log = useActivityLog();
  const shown = useMemo(() => shownEvents(log.data), [log.data]);
  useSeenReports(shown);

  if (log.data === undefined && log.isFetching) {
    return <p className="activity-empty">{t("activityLog.loading", "Loading…")}</p>;
  }
  if (shown.length === 0) {
    return <p className="activity-empty">{t("activityLog.empty", "You're all caught up")}</p>;
  }
  return (
    <ul className="activity-events">
      {shown.map((event) => {
        const time = timeOf(event);
        return (
          <li
            key={event.id}
            className="activity-event"
            data-unseen={event.is_seen === false ? "true" : undefined}
          >
            <EventMark event={event} />
            <span className="activity-event-body">
              <span className="activity-event-title">
                {eventText(event, translate, i18n.language)}
              </span>
              {event.subtitle && <span className="activity-event-sub">{event.subtitle}</span>}
            </span>
            {time && <span className="activity-time">{time}</span>}
          </li>
        );
      })}
    </ul>
  );
}
