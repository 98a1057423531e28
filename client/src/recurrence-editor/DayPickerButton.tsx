// A button showing a day that opens a month calendar (loaded on first use); picking a day closes
// it. The calendar's first weekday follows the user's preference.

import { localDayOf, localMidnight, type Day } from "@quorvel/domain";
import { lazy, Suspense } from "react";
import { useTranslation } from "react-i18next";
import type { CalendarProps } from "../tasks/line/Calendar";
import { Popover, usePopoverClose } from "../tasks/line/Popover";

const Calendar = lazy(() => import("../tasks/line/Calendar"));

/** A day button that opens a month calendar; picking a day closes it. */
export function DayPickerButton({
  label,
  day,
  placeholder,
  weekStartsOn,
  marked = false,
  onPick,
}: {
  label: string;
  day: Day | null;
  placeholder: string;
  weekStartsOn: 0 | 1;
  marked?: boolean;
  onPick: (day: Day) => void;
}) {
  const { i18n } = useTranslation("common");
  const language = i18n.resolvedLanguage ?? "en";
  const shown = day ? longDate(day, language) : placeholder;
  return (
    <Popover
      label={`${label}: ${shown}`}
      trigger={<span data-marked={marked ? "true" : undefined}>{shown}</span>}
      triggerClassName="line-chip rule-day-button"
    >
      <CalendarPanel
        day={day ?? localDayOf(new Date())}
        latest={null}
        weekStartsOn={weekStartsOn}
        language={language}
        onPick={onPick}
      />
    </Popover>
  );
}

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

const formatters = new Map<string, Intl.DateTimeFormat>();
/** "Tue, Mar 10, 2026" in the interface's language. */
export function longDate(day: Day, language: string): string {
  let format = formatters.get(language);
  if (!format) {
    format = new Intl.DateTimeFormat(language, {
      weekday: "short",
      month: "short",
      day: "numeric",
      year: "numeric",
    });
    formatters.set(language, format);
  }
  return format.format(localMidnight(day));
}
