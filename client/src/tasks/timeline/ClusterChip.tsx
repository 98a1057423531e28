// A chip for several own marks close in time. Hovering opens its list, a click pins it open and a
// second click (or Escape) closes it; leaving it with the pointer closes an unpinned list after a
// short grace so the pointer can travel into it.

import { useEffect, useId, useRef, useState, type CSSProperties } from "react";
import { useTranslation } from "react-i18next";
import { clockOfMinute, type Cluster } from "./clusters";
import type { TimelineMark } from "./marks";

const CLOSE_DELAY_MS = 120;

export function ClusterChip({ cluster }: { cluster: Cluster<TimelineMark> }) {
  const { t } = useTranslation("common");
  const popoverId = useId();
  const [open, setOpen] = useState(false);
  const [pinned, setPinned] = useState(false);
  const closing = useRef<number | undefined>(undefined);
  const chip = useRef<HTMLButtonElement>(null);

  useEffect(() => () => window.clearTimeout(closing.current), []);
  const cancelClose = () => window.clearTimeout(closing.current);
  const show = () => {
    cancelClose();
    setOpen(true);
  };
  const hideSoon = () => {
    if (pinned) return;
    cancelClose();
    closing.current = window.setTimeout(() => setOpen(false), CLOSE_DELAY_MS);
  };
  const close = () => {
    cancelClose();
    setOpen(false);
    setPinned(false);
  };

  const time = clockOfMinute(cluster.mean);
  const heading = t("timeline.clusterHeading", "{{n}} finished · around {{time}}", {
    n: cluster.marks.length,
    time,
  });
  const shown = open || pinned;
  const edge = cluster.mean < 180 ? "start" : cluster.mean > 1260 ? "end" : "middle";

  return (
    <div
      className="timeline-cluster"
      style={{ "--at": cluster.mean / 1440 } as CSSProperties}
      onMouseEnter={show}
      onMouseLeave={hideSoon}
      onKeyDown={(event) => {
        if (event.key === "Escape" && shown) {
          event.stopPropagation();
          close();
          chip.current?.focus();
        }
      }}
    >
      <button
        ref={chip}
        type="button"
        className="timeline-chip"
        aria-label={heading}
        aria-expanded={shown}
        aria-controls={shown ? popoverId : undefined}
        data-pinned={pinned ? "true" : undefined}
        onClick={() => {
          if (pinned) close();
          else {
            setPinned(true);
            show();
          }
        }}
      >
        {cluster.marks.length}
      </button>
      {shown && (
        <div
          id={popoverId}
          className="timeline-popover"
          data-edge={edge}
          role="group"
          aria-label={heading}
        >
          <p className="timeline-popover-heading">{heading}</p>
          <ul>
            {cluster.marks.map((mark) => (
              <li key={mark.id}>
                <span className="timeline-popover-time">{clockOfMinute(mark.minute)}</span>
                <span className="timeline-popover-title">{mark.title}</span>
              </li>
            ))}
          </ul>
          {pinned && (
            <p className="timeline-popover-footer">
              {t("timeline.pinned", "pinned · click chip to close")}
            </p>
          )}
        </div>
      )}
    </div>
  );
}
