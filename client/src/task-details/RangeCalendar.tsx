// The two-month range calendar of "Finish Between", loaded on first use.

import { localDayOf, localMidnight } from "@quorvel/domain";
import { DayPicker, type DateRange } from "react-day-picker";
import { cs, enUS } from "react-day-picker/locale";
import "react-day-picker/style.css";

export interface RangeCalendarProps {
  start: string | null;
  end: string | null;
  weekStartsOn: 0 | 1;
  language: string;
  onPick: (start: string, end: string) => void;
}

export default function RangeCalendar({
  start,
  end,
  weekStartsOn,
  language,
  onPick,
}: RangeCalendarProps) {
  const selected: DateRange | undefined = start
    ? { from: localMidnight(start), to: end ? localMidnight(end) : undefined }
    : undefined;
  return (
    <DayPicker
      className="line-calendar details-range-calendar"
      mode="range"
      numberOfMonths={2}
      autoFocus
      selected={selected}
      defaultMonth={selected?.from}
      onSelect={(range) => {
        // A first pick is a one-day range until the second pick sets its end.
        if (!range?.from) return;
        onPick(localDayOf(range.from), localDayOf(range.to ?? range.from));
      }}
      weekStartsOn={weekStartsOn}
      locale={language.startsWith("cs") ? cs : enUS}
    />
  );
}
