// The done-today timeline above the stream: a 24-hour track with the night bands, hour ticks, the
// now line and the evening marker; own marks close in time grouped into chips, marks completed by
// someone else as rings, friends' marks as small grey dots.

import { localDayOf, type Todo, type TodoLists } from "@quorvel/domain";
import { useMemo, type CSSProperties } from "react";
import { useTranslation } from "react-i18next";
import { useCurrentUser } from "../../lib/auth/current-user";
import { readPreferences } from "../../lib/auth/preferences";
import { useEncryption } from "../../offline/encryption";
import { ClusterChip } from "./ClusterChip";
import { clockOfMinute, clusterMarks } from "./clusters";
import { mergeMarks, ownMarks, sharedMarks, type TimelineMark } from "./marks";
import { nightBands } from "./night-bands";
import { useNow } from "./use-now";
import "./timeline.css";

const TICKS = [3, 6, 9, 12, 15, 18, 21];
const at = (minute: number) => ({ "--at": minute / 1440 }) as CSSProperties;

export function DoneTodayTimeline({
  lists,
  shared = [],
  friends = [],
}: {
  lists: Readonly<TodoLists>;
  /** The tasks shared with the user. */
  shared?: readonly Todo[];
  /** Marks of friends' finished items, once friend activity is read. */
  friends?: readonly TimelineMark[];
}) {
  const { t } = useTranslation("common");
  const now = useNow();
  const today = localDayOf(now);
  const user = useCurrentUser().data;
  const { hasKey } = useEncryption();
  const preferences = readPreferences(user?.preferences);
  const userId = user?.id ?? null;

  const { clusters, rings, friendMarks } = useMemo(() => {
    const context = { today, userId, hasKey };
    const merged = mergeMarks(sharedMarks(shared, context), ownMarks(lists, context), friends);
    return {
      clusters: clusterMarks(merged.filter((m) => m.kind !== "friend" && !m.byOther)),
      rings: merged.filter((m) => m.kind !== "friend" && m.byOther),
      friendMarks: merged.filter((m) => m.kind === "friend"),
    };
  }, [lists, shared, friends, today, userId, hasKey]);

  const { latitude, longitude, timezone_offset: timezoneOffset } = preferences;
  const night = useMemo(
    () => nightBands({ day: today, latitude, longitude, timezoneOffset }),
    [today, latitude, longitude, timezoneOffset],
  );
  const nowMinute = now.getHours() * 60 + now.getMinutes();
  const evening = preferences.evening_hour;

  return (
    <section className="done-timeline" aria-label={t("timeline.label", "Finished today")}>
      <div className="timeline-track">
        {preferences.show_timeline_night_bands && (
          <>
            <div
              className="timeline-night"
              style={{ left: 0, width: `${(night.nightEnd / 24) * 100}%` }}
            >
              <span>{t("timeline.night", "Night")}</span>
            </div>
            <div
              className="timeline-night timeline-night-late"
              style={{ left: `${(night.nightStart / 24) * 100}%`, right: 0 }}
            >
              <span>{t("timeline.lateNight", "Late night")}</span>
            </div>
          </>
        )}
        <div className="timeline-past" style={{ width: `${(nowMinute / 1440) * 100}%` }} />
        {TICKS.map((hour) => (
          <span key={hour} className="timeline-tick" style={at(hour * 60)} aria-hidden="true">
            {String(hour).padStart(2, "0")}
          </span>
        ))}
        {evening !== null && evening >= 0 && evening <= 24 && (
          <span
            className="timeline-evening"
            style={at(evening * 60)}
            role="img"
            aria-label={t("sections.eveningMarker", "Evening ({{time}})", {
              time: clockOfMinute(evening * 60),
            })}
            title={t("sections.eveningMarker", "Evening ({{time}})", {
              time: clockOfMinute(evening * 60),
            })}
          />
        )}
        <div className="timeline-now" style={at(nowMinute)} aria-hidden="true">
          <span className="timeline-now-label">{clockOfMinute(nowMinute)}</span>
        </div>
        {friendMarks.map((mark) => (
          <span
            key={mark.id}
            className="timeline-friend"
            style={at(mark.minute)}
            role="img"
            aria-label={friendTip(mark, t)}
            title={friendTip(mark, t)}
          />
        ))}
        {rings.map((mark) => {
          const tip = t("timeline.finishedBy", "Finished by {{name}}: {{title}}", {
            name: mark.completerName ?? "",
            title: mark.title,
          });
          return (
            <span
              key={mark.id}
              className="timeline-ring"
              style={at(mark.minute)}
              role="img"
              aria-label={tip}
              title={tip}
            />
          );
        })}
        {clusters.map((cluster) => {
          const [mark] = cluster.marks;
          if (!mark) return null;
          if (cluster.marks.length > 1) {
            // Keyed by a member that does not depend on the marks' order, so an open or pinned
            // list survives a re-read that reorders marks finished in the same minute.
            const key = cluster.marks.map((member) => member.id).sort()[0] ?? mark.id;
            return <ClusterChip key={key} cluster={cluster} />;
          }
          const tip = `${clockOfMinute(mark.minute)} ${mark.title}`;
          return (
            <span
              key={mark.id}
              className="timeline-dot"
              style={{ ...at(mark.minute), ...dotColors(mark.colors) }}
              role="img"
              aria-label={tip}
              title={tip}
            />
          );
        })}
      </div>
    </section>
  );
}

function friendTip(mark: TimelineMark, t: ReturnType<typeof useTranslation>["t"]): string {
  const name = mark.completerName ?? mark.title;
  return mark.summary
    ? `${name}: ${mark.summary}`
    : t("timeline.friendFinished", "{{name}} finished a todo", { name });
}

/** A dot in its hashtags' colours: one fills it, two or three split it. */
function dotColors(colors: readonly string[]): CSSProperties {
  if (colors.length === 0) return {};
  if (colors.length === 1) return { background: colors[0] };
  const step = 100 / colors.length;
  const stops = colors.map((c, i) => `${c} ${i * step}% ${(i + 1) * step}%`).join(", ");
  return { background: `conic-gradient(${stops})` };
}
