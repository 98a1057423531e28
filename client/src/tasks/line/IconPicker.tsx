// The icon of the new task, chosen left of the text. The circle means no icon.

import { useRef, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { storedIcon, TASK_ICONS, TaskIconShape, type TaskIcon } from "../task-icons";
import { Popover, usePopoverClose } from "./Popover";

type IconNames = Record<TaskIcon, string>;

export function IconPicker({
  icon,
  onChange,
  disabled = false,
}: {
  icon: string | null;
  onChange: (icon: TaskIcon | null) => void;
  disabled?: boolean;
}) {
  const { t } = useTranslation("common");
  const current = storedIcon(icon) ?? "circle";
  const names: IconNames = {
    circle: t("tasks.line.icons.circle", "No icon"),
    star: t("tasks.line.icons.star", "Star"),
    heart: t("tasks.line.icons.heart", "Heart"),
    flag: t("tasks.line.icons.flag", "Flag"),
    zap: t("tasks.line.icons.zap", "Lightning"),
    flame: t("tasks.line.icons.flame", "Flame"),
    bookmark: t("tasks.line.icons.bookmark", "Bookmark"),
    bell: t("tasks.line.icons.bell", "Bell"),
  };

  return (
    <Popover
      label={t("tasks.line.iconFor", "Icon: {{name}}", { name: names[current] })}
      trigger={<TaskIconShape icon={current} className="quick-add-icon" />}
      triggerClassName="line-icon-button"
      disabled={disabled}
    >
      <IconGrid
        current={current}
        names={names}
        label={t("tasks.line.icon", "Icon")}
        onChange={onChange}
      />
    </Popover>
  );
}

/** The eight icons as a radio group; arrow keys move through the grid, a choice closes it. */
function IconGrid({
  current,
  names,
  label,
  onChange,
}: {
  current: TaskIcon;
  names: IconNames;
  label: string;
  onChange: (icon: TaskIcon | null) => void;
}) {
  const close = usePopoverClose();
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    const step = { ArrowRight: 1, ArrowDown: 4, ArrowLeft: -1, ArrowUp: -4 }[event.key];
    if (!step) return;
    event.preventDefault();
    buttons.current[(index + step + TASK_ICONS.length) % TASK_ICONS.length]?.focus();
  };

  return (
    <div className="line-icon-grid" role="radiogroup" aria-label={label}>
      {TASK_ICONS.map((option, index) => (
        <button
          key={option}
          ref={(element) => {
            buttons.current[index] = element;
          }}
          type="button"
          role="radio"
          aria-checked={current === option}
          aria-label={names[option]}
          title={names[option]}
          tabIndex={current === option ? 0 : -1}
          data-autofocus={current === option ? "true" : undefined}
          className="line-icon-option"
          onClick={() => {
            onChange(storedIcon(option));
            close();
          }}
          onKeyDown={(event) => onKeyDown(event, index)}
        >
          <TaskIconShape icon={option} />
        </button>
      ))}
    </div>
  );
}
