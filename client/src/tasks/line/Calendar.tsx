// The month calendar of the day pickers, loaded on first use. Its first weekday follows the
// user's preference, its names the interface language; days after `latest` cannot be picked.

import { DayPicker } from "react-day-picker";
import { cs, enUS } from "react-day-picker/locale";
import "react-day-picker/style.css";
import { localDayOf, localMidnight } from "@quorvel/domain";

export interface CalendarProps {
  day: string;
  latest: string | null;
  weekStartsOn: 0 | 1;
  language: string;
  onPick: (day: string) => void;
}

export default function Calendar({ day, latest, weekStartsOn, language, onPick }: CalendarProps) {
  const selected = localMidnight(day);
  const last = latest === null ? undefined : localMidnight(latest);
  return (
    <DayPicker
      className="line-calendar"
      mode="single"
      required
      autoFocus
      selected={selected}
      defaultMonth={selected}
      onSelect={(picked: Date) => onPick(localDayOf(picked))}
      weekStartsOn={weekStartsOn}
      locale={language.startsWith("cs") ? cs : enUS}
      disabled={last ? { after: last } : undefined}
      endMonth={last}
    />
  );
}
