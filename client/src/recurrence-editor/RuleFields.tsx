// The inputs of the rule editor. Every control is a native select, radio, number field or button,
// so the keyboard reaches and works all of them the usual way.

import type { Day, Ordinal, WeekdayTerm } from "@quorvel/domain";
import { useId, useState, type ReactNode } from "react";
import { DayPickerButton } from "./DayPickerButton";
import {
  longestDay,
  ORDINAL_OPTIONS,
  toggleWeekday,
  WEEKDAY_OPTIONS,
  wholeIn,
  type RepeatType,
  type RuleForm,
} from "./rule-form";

export type Translate = (key: string, english: string, values?: Record<string, unknown>) => string;

const TYPE_LABELS: Record<RepeatType, string> = {
  none: "None",
  daily: "Daily",
  weekly: "Weekly",
  monthly: "Monthly",
  yearly: "Yearly",
};

const UNITS: Record<Exclude<RepeatType, "none">, [one: string, many: string]> = {
  daily: ["day", "days"],
  weekly: ["week", "weeks"],
  monthly: ["month", "months"],
  yearly: ["year", "years"],
};

const WEEKDAY_SHORT = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
const WEEKDAY_LONG = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];
const MONTHS = [
  "January",
  "February",
  "March",
  "April",
  "May",
  "June",
  "July",
  "August",
  "September",
  "October",
  "November",
  "December",
];
const ORDINAL_LABELS: Record<Ordinal, string> = {
  first: "First",
  second: "Second",
  third: "Third",
  fourth: "Fourth",
  last: "Last",
};
const WEEKDAY_TERM_LABELS: Record<WeekdayTerm, string> = {
  monday: "Monday",
  tuesday: "Tuesday",
  wednesday: "Wednesday",
  thursday: "Thursday",
  friday: "Friday",
  saturday: "Saturday",
  sunday: "Sunday",
  day: "Day",
  weekday: "Weekday",
  weekend_day: "Weekend day",
};

/** A whole-number field that lets the user clear it while typing; the form keeps the last
 * usable number, and leaving the field shows it again. */
function NumberField({
  value,
  min,
  max,
  label,
  disabled,
  onValue,
}: {
  value: number;
  min: number;
  max: number;
  label: string;
  disabled?: boolean;
  onValue: (value: number) => void;
}) {
  const [text, setText] = useState(String(value));
  // A new value from outside (a reload of the rule) replaces what is shown.
  const [shown, setShown] = useState(value);
  if (shown !== value) {
    setShown(value);
    setText(String(value));
  }
  return (
    <input
      className="rule-number"
      type="number"
      inputMode="numeric"
      min={min}
      max={max}
      step={1}
      value={text}
      aria-label={label}
      disabled={disabled}
      onChange={(event) => {
        setText(event.target.value);
        if (event.target.value.trim() !== "") {
          onValue(wholeIn(event.target.value, min, max, value));
        }
      }}
      onBlur={() => setText(String(value))}
    />
  );
}

function Select<T extends string | number>({
  value,
  options,
  label,
  disabled,
  autoFocus,
  onValue,
}: {
  value: T;
  options: readonly (readonly [T, string])[];
  label: string;
  disabled?: boolean;
  autoFocus?: boolean;
  onValue: (value: T) => void;
}) {
  return (
    <select
      className="rule-select"
      value={String(value)}
      aria-label={label}
      disabled={disabled}
      data-autofocus={autoFocus ? "" : undefined}
      onChange={(event) => {
        const picked = options.find(([option]) => String(option) === event.target.value);
        if (picked) onValue(picked[0]);
      }}
    >
      {options.map(([option, text]) => (
        <option key={String(option)} value={String(option)}>
          {text}
        </option>
      ))}
    </select>
  );
}

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="rule-row" role="group" aria-label={label}>
      <span className="rule-label" aria-hidden="true">
        {label}
      </span>
      <div className="rule-inputs">{children}</div>
    </div>
  );
}

function Radio({
  name,
  checked,
  label,
  onCheck,
  children,
}: {
  name: string;
  checked: boolean;
  label: string;
  onCheck: () => void;
  children?: ReactNode;
}) {
  return (
    <div className="rule-choice">
      <label className="rule-radio">
        <input type="radio" name={name} checked={checked} onChange={onCheck} />
        {label}
      </label>
      {children}
    </div>
  );
}

export function RuleFields({
  form,
  onForm,
  today,
  weekStartsOn,
  t,
}: {
  form: RuleForm;
  onForm: (change: Partial<RuleForm>) => void;
  today: Day;
  weekStartsOn: 0 | 1;
  t: Translate;
}) {
  const name = useId();
  const months = MONTHS.map(
    (month, i) => [i + 1, t(`recurrence.monthOption.${i + 1}`, month)] as const,
  );
  const ordinals = ORDINAL_OPTIONS.map(
    (o) => [o, t(`recurrence.ordinalOption.${o}`, ORDINAL_LABELS[o])] as const,
  );
  const weekdays = WEEKDAY_OPTIONS.map(
    (w) => [w, t(`recurrence.weekdayOption.${w}`, WEEKDAY_TERM_LABELS[w])] as const,
  );
  const type = form.type;

  return (
    <div className="rule-fields">
      <Row label={t("recurrence.repeat", "Repeat")}>
        <Select
          autoFocus
          value={type}
          label={t("recurrence.repeat", "Repeat")}
          options={(Object.keys(TYPE_LABELS) as RepeatType[]).map(
            (option) => [option, t(`recurrence.${option}`, TYPE_LABELS[option])] as const,
          )}
          onValue={(value) => onForm({ type: value })}
        />
      </Row>
      {type !== "none" && (
        <>
          <Row label={t("recurrence.every", "Every")}>
            <NumberField
              value={form.interval}
              min={1}
              max={365}
              label={t("recurrence.every", "Every")}
              onValue={(interval) => onForm({ interval })}
            />
            <span className="rule-unit">
              {t(
                `recurrence.${UNITS[type][form.interval === 1 ? 0 : 1]}`,
                UNITS[type][form.interval === 1 ? 0 : 1],
              )}
            </span>
          </Row>
          <Row label={t("recurrence.starts", "Starts")}>
            <DayPickerButton
              label={t("recurrence.starts", "Starts")}
              day={form.startDate || today}
              placeholder=""
              weekStartsOn={weekStartsOn}
              onPick={(startDate) => onForm({ startDate })}
            />
          </Row>
          {type === "weekly" && (
            <Row label={t("recurrence.onDays", "On")}>
              <div className="rule-weekdays">
                {WEEKDAY_SHORT.map((short, day) => {
                  const pressed = form.weeklyDays.includes(day);
                  const last = pressed && form.weeklyDays.length === 1;
                  return (
                    <button
                      key={day}
                      type="button"
                      className="rule-weekday"
                      aria-pressed={pressed}
                      aria-label={t(`recurrence.weekdayLong.${day}`, WEEKDAY_LONG[day] ?? short)}
                      title={
                        last
                          ? t("recurrence.lastDayStays", "At least one day stays chosen")
                          : undefined
                      }
                      onClick={() => onForm({ weeklyDays: toggleWeekday(form.weeklyDays, day) })}
                    >
                      {t(`recurrence.weekdayShort.${day}`, short)}
                    </button>
                  );
                })}
              </div>
            </Row>
          )}
          {type === "monthly" && (
            <Row label={t("recurrence.onMonthly", "Each month")}>
              <Radio
                name={`${name}-monthly`}
                checked={form.monthlyType === "day_of_month"}
                label={t("recurrence.onDay", "On day")}
                onCheck={() => onForm({ monthlyType: "day_of_month" })}
              >
                <NumberField
                  value={form.monthlyDay}
                  min={1}
                  max={31}
                  label={t("recurrence.dayOfMonth", "Day of the month")}
                  disabled={form.monthlyType !== "day_of_month"}
                  onValue={(monthlyDay) => onForm({ monthlyDay })}
                />
              </Radio>
              <Radio
                name={`${name}-monthly`}
                checked={form.monthlyType === "relative"}
                label={t("recurrence.onThe", "On the")}
                onCheck={() => onForm({ monthlyType: "relative" })}
              >
                <Select
                  value={form.monthlyOrdinal}
                  options={ordinals}
                  label={t("recurrence.ordinalLabel", "Which one")}
                  disabled={form.monthlyType !== "relative"}
                  onValue={(monthlyOrdinal) => onForm({ monthlyOrdinal })}
                />
                <Select
                  value={form.monthlyWeekday}
                  options={weekdays}
                  label={t("recurrence.weekdayLabel", "Day of the week")}
                  disabled={form.monthlyType !== "relative"}
                  onValue={(monthlyWeekday) => onForm({ monthlyWeekday })}
                />
              </Radio>
            </Row>
          )}
          {type === "yearly" && (
            <Row label={t("recurrence.onYearly", "Each year")}>
              <Radio
                name={`${name}-yearly`}
                checked={form.yearlyType === "absolute"}
                label={t("recurrence.onDate", "On")}
                onCheck={() => onForm({ yearlyType: "absolute" })}
              >
                <Select
                  value={form.yearlyMonth}
                  options={months}
                  label={t("recurrence.monthLabel", "Month")}
                  disabled={form.yearlyType !== "absolute"}
                  onValue={(yearlyMonth) =>
                    onForm({
                      yearlyMonth,
                      yearlyDay: Math.min(form.yearlyDay, longestDay(yearlyMonth)),
                    })
                  }
                />
                <NumberField
                  value={form.yearlyDay}
                  min={1}
                  max={longestDay(form.yearlyMonth)}
                  label={t("recurrence.dayOfMonth", "Day of the month")}
                  disabled={form.yearlyType !== "absolute"}
                  onValue={(yearlyDay) => onForm({ yearlyDay })}
                />
              </Radio>
              <Radio
                name={`${name}-yearly`}
                checked={form.yearlyType === "relative"}
                label={t("recurrence.onThe", "On the")}
                onCheck={() => onForm({ yearlyType: "relative" })}
              >
                <Select
                  value={form.yearlyOrdinal}
                  options={ordinals}
                  label={t("recurrence.ordinalLabel", "Which one")}
                  disabled={form.yearlyType !== "relative"}
                  onValue={(yearlyOrdinal) => onForm({ yearlyOrdinal })}
                />
                <Select
                  value={form.yearlyWeekday}
                  options={weekdays}
                  label={t("recurrence.weekdayLabel", "Day of the week")}
                  disabled={form.yearlyType !== "relative"}
                  onValue={(yearlyWeekday) => onForm({ yearlyWeekday })}
                />
                <span className="rule-unit">{t("recurrence.of", "of")}</span>
                <Select
                  value={form.yearlyMonth}
                  options={months}
                  label={t("recurrence.monthLabel", "Month")}
                  disabled={form.yearlyType !== "relative"}
                  onValue={(yearlyMonth) => onForm({ yearlyMonth })}
                />
              </Radio>
            </Row>
          )}
          <Row label={t("recurrence.ends", "Ends")}>
            <Radio
              name={`${name}-end`}
              checked={form.endType === "never"}
              label={t("recurrence.never", "Never")}
              onCheck={() => onForm({ endType: "never" })}
            />
            <Radio
              name={`${name}-end`}
              checked={form.endType === "after_occurrences"}
              label={t("recurrence.after", "After")}
              onCheck={() => onForm({ endType: "after_occurrences" })}
            >
              <NumberField
                value={form.endAfter}
                min={1}
                max={999}
                label={t("recurrence.occurrenceCount", "Number of occurrences")}
                disabled={form.endType !== "after_occurrences"}
                onValue={(endAfter) => onForm({ endAfter })}
              />
              <span className="rule-unit">{t("recurrence.occurrences", "occurrences")}</span>
            </Radio>
            <Radio
              name={`${name}-end`}
              checked={form.endType === "by_date"}
              label={t("recurrence.onEndDate", "On")}
              onCheck={() => onForm({ endType: "by_date" })}
            >
              {form.endType === "by_date" && (
                <DayPickerButton
                  label={t("recurrence.endDate", "End date")}
                  day={form.endDate}
                  placeholder={t("recurrence.selectEndDate", "Select end date")}
                  marked={form.endDate === null}
                  weekStartsOn={weekStartsOn}
                  onPick={(endDate) => onForm({ endDate })}
                />
              )}
            </Radio>
          </Row>
        </>
      )}
    </div>
  );
}
