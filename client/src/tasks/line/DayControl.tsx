// A day with buttons for the day before and after, and a calendar to pick one from. A `latest`
// day caps both (the Log date never goes past today).

import { lazy, Suspense } from "react";
import { useTranslation } from "react-i18next";
import { addDays, localDayOf } from "@quorvel/domain";
import { monthAndDay, shortWeekday } from "../day-format";
import { movedDay } from "./line-state";
import { Popover, usePopoverClose } from "./Popover";
import type { CalendarProps } from "./Calendar";

// The calendar and its styles load with the first picker opened, not with the home screen.
const Calendar = lazy(() => import("./Calendar"));

export interface DayControlProps {
  /** The group's name ("Due date"). */
  label: string;
  day: string;
  onChange: (day: string) => void;
  latest?: string | null;
  weekStartsOn: 0 | 1;
  disabled?: boolean;
}

export function DayControl({
  label,
  day,
  onChange,
  latest = null,
  weekStartsOn,
  disabled = false,
}: DayControlProps) {
  const { t, i18n } = useTranslation("common");
  const language = i18n.resolvedLanguage ?? "en";
  const today = localDayOf(new Date());
  const named: Record<string, string> = {
    [today]: t("tasks.line.today", "Today"),
    [addDays(today, 1)]: t("tasks.line.tomorrow", "Tomorrow"),
    [addDays(today, -1)]: t("tasks.line.yesterday", "Yesterday"),
  };
  const shown = named[day] ?? `${shortWeekday(day, language)}, ${monthAndDay(day, language)}`;

  return (
    <div className="line-stepper line-day" role="group" aria-label={label}>
      <button
        type="button"
        className="line-step"
        aria-label={t("tasks.line.dayBefore", "Day before")}
        disabled={disabled}
        onClick={() => onChange(movedDay(day, -1, latest))}
      >
        <svg viewBox="0 0 24 24" aria-hidden="true">
          <path d="M14.5 6l-6 6 6 6" />
        </svg>
      </button>
      <Popover
        label={t("tasks.line.pickDay", "{{label}}: {{day}}, pick from calendar", {
          label,
          day: shown,
        })}
        trigger={
          <>
            <svg viewBox="0 0 24 24" aria-hidden="true">
              <rect x="4" y="5.5" width="16" height="14" rx="2" />
              <path d="M4 10h16M8.5 3.5v4M15.5 3.5v4" />
            </svg>
            <span>{shown}</span>
          </>
        }
        triggerClassName="line-day-button"
        disabled={disabled}
      >
        <CalendarPanel
          day={day}
          latest={latest}
          weekStartsOn={weekStartsOn}
          language={language}
          onPick={onChange}
        />
      </Popover>
      <button
        type="button"
        className="line-step"
        aria-label={t("tasks.line.dayAfter", "Day after")}
        disabled={disabled || (latest !== null && day >= latest)}
        onClick={() => onChange(movedDay(day, 1, latest))}
      >
        <svg viewBox="0 0 24 24" aria-hidden="true">
          <path d="M9.5 6l6 6-6 6" />
        </svg>
      </button>
    </div>
  );
}

/** The calendar inside the popover: a pick closes it. */
function CalendarPanel({ onPick, ...props }: CalendarProps) {
  const close = usePopoverClose();
  return (
    <Suspense fallback={<div className="line-calendar-loading" aria-hidden="true" />}>
      <Calendar
        {...props}
        onPick={(picked) => {
          onPick(picked);
          close();
        }}
      />
    </Suspense>
  );
}
