// The quick-add line's mode: To do creates a task, Log records work done. Arrow keys move between
// the two like a radio group; Ctrl+Shift+Arrow in the line toggles it too.

import { useRef, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import type { EntryMode } from "./line-state";

const MODES: readonly EntryMode[] = ["todo", "log"];

export function ModeSwitch({
  mode,
  onChange,
  disabled = false,
}: {
  mode: EntryMode;
  onChange: (mode: EntryMode) => void;
  disabled?: boolean;
}) {
  const { t } = useTranslation("common");
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  const labels: Record<EntryMode, string> = {
    todo: t("tasks.line.toDo", "To do"),
    log: t("tasks.line.log", "Log"),
  };

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
    if (!step || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    const next = (index + step + MODES.length) % MODES.length;
    buttons.current[next]?.focus();
    onChange(MODES[next] ?? "todo");
  };

  return (
    <div
      className="line-mode"
      role="radiogroup"
      aria-label={t("tasks.line.mode", "Mode")}
      data-mode={mode}
    >
      {MODES.map((option, index) => (
        <button
          key={option}
          ref={(element) => {
            buttons.current[index] = element;
          }}
          type="button"
          role="radio"
          aria-checked={mode === option}
          tabIndex={mode === option ? 0 : -1}
          disabled={disabled}
          className="line-mode-option"
          onClick={() => onChange(option)}
          onKeyDown={(event) => onKeyDown(event, index)}
        >
          {labels[option]}
        </button>
      ))}
    </div>
  );
}
