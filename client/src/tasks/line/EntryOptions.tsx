// The options shown under the quick-add line while it holds an item: the mode, the privacy and
// the options of the mode. On narrow screens the mode's options sit in an "Options" popover.

import { useTranslation } from "react-i18next";
import { localDayOf } from "@quorvel/domain";
import { PrivacyToggle } from "../../components/encryption/PrivacyToggle";
import { DayControl } from "./DayControl";
import { withMode, type LineOptions } from "./line-state";
import { ModeSwitch } from "./ModeSwitch";
import { Popover } from "./Popover";
import { clockMinutes, formatMinutes, stepClock, stepMinutes, typedMinutes } from "./steppers";
import { Stepper } from "./Stepper";

export interface EntryOptionsProps {
  options: LineOptions;
  onChange: (options: LineOptions) => void;
  weekStartsOn: 0 | 1;
  narrow: boolean;
  disabled?: boolean;
}

export function EntryOptions({
  options,
  onChange,
  weekStartsOn,
  narrow,
  disabled = false,
}: EntryOptionsProps) {
  const { t } = useTranslation("common");
  const today = localDayOf(new Date());
  const set = (patch: Partial<LineOptions>) => onChange({ ...options, ...patch });

  const minutesStepper = (
    field: "estimate" | "timeSpent",
    label: string,
    names: [string, string],
  ) => {
    const value = typedMinutes(options[field]);
    return (
      <Stepper
        label={label}
        decreaseLabel={names[0]}
        increaseLabel={names[1]}
        decreaseDisabled={value === 0}
        onDecrease={() => set({ [field]: stepMinutes(options[field], -1) })}
        onIncrease={() => set({ [field]: stepMinutes(options[field], 1) })}
        shown={value > 0 ? formatMinutes(value) : label}
        empty={value === 0}
        disabled={disabled}
      />
    );
  };

  const todoOptions = (
    <>
      {minutesStepper("estimate", t("tasks.line.estimate", "Time estimate"), [
        t("tasks.line.decreaseEstimate", "Decrease time estimate"),
        t("tasks.line.increaseEstimate", "Increase time estimate"),
      ])}
      <div className="line-due">
        <button
          type="button"
          role="switch"
          aria-checked={options.dueDate !== null}
          className="line-switch"
          disabled={disabled}
          onClick={() => set({ dueDate: options.dueDate === null ? today : null })}
        >
          <span className="line-switch-track" aria-hidden="true" />
          {t("tasks.line.dueDate", "Due Date")}
        </button>
        {options.dueDate !== null && (
          <DayControl
            label={t("tasks.line.dueDate", "Due Date")}
            day={options.dueDate}
            onChange={(dueDate) => set({ dueDate })}
            weekStartsOn={weekStartsOn}
            disabled={disabled}
          />
        )}
      </div>
    </>
  );

  const logOptions = (
    <>
      <DayControl
        label={t("tasks.line.logDate", "Date")}
        day={options.logDate}
        latest={today}
        onChange={(logDate) => set({ logDate })}
        weekStartsOn={weekStartsOn}
        disabled={disabled}
      />
      <Stepper
        label={t("tasks.line.time", "Time")}
        decreaseLabel={t("tasks.line.decreaseTime", "Decrease time")}
        increaseLabel={t("tasks.line.increaseTime", "Increase time")}
        onDecrease={() => set({ logTime: stepClock(options.logTime, -1, new Date()) })}
        onIncrease={() => set({ logTime: stepClock(options.logTime, 1, new Date()) })}
        disabled={disabled}
      >
        <input
          className="line-time"
          type="text"
          inputMode="numeric"
          placeholder="--:--"
          maxLength={5}
          value={options.logTime}
          aria-label={t("tasks.line.time", "Time")}
          aria-invalid={options.logTime !== "" && clockMinutes(options.logTime) === null}
          disabled={disabled}
          onChange={(event) => set({ logTime: event.target.value })}
        />
      </Stepper>
      {minutesStepper("timeSpent", t("tasks.line.timeSpent", "Time spent"), [
        t("tasks.line.decreaseTimeSpent", "Decrease time spent"),
        t("tasks.line.increaseTimeSpent", "Increase time spent"),
      ])}
    </>
  );

  const modeOptions = options.mode === "todo" ? todoOptions : logOptions;

  const mode = (
    <ModeSwitch
      mode={options.mode}
      onChange={(next) => onChange(withMode(options, next, today))}
      disabled={disabled}
    />
  );
  const privacy = (
    <PrivacyToggle
      value={options.privacy}
      onChange={(next) => set({ privacy: next })}
      disabled={disabled}
    />
  );

  if (narrow) {
    return (
      <div className="quick-add-options" data-mode={options.mode}>
        <div className="line-options-row">
          {mode}
          <Popover label={t("tasks.line.options", "Options")} align="end" disabled={disabled}>
            <div className="line-options-panel">{modeOptions}</div>
          </Popover>
        </div>
        <div className="line-options-row">{privacy}</div>
      </div>
    );
  }
  return (
    <div className="quick-add-options" data-mode={options.mode}>
      <div className="line-options-row">
        {mode}
        {privacy}
      </div>
      <div className="line-options-row">{modeOptions}</div>
    </div>
  );
}
