// A value between a minus and a plus button. The value is either shown as text or, when
// `children` are given, is a field of its own (the Log time).

import type { ReactNode } from "react";

export interface StepperProps {
  /** The group's name ("Time estimate"). */
  label: string;
  decreaseLabel: string;
  increaseLabel: string;
  onDecrease: () => void;
  onIncrease: () => void;
  decreaseDisabled?: boolean;
  increaseDisabled?: boolean;
  /** The value as shown, or the placeholder when empty. */
  shown?: string;
  empty?: boolean;
  children?: ReactNode;
  disabled?: boolean;
}

export function Stepper({
  label,
  decreaseLabel,
  increaseLabel,
  onDecrease,
  onIncrease,
  decreaseDisabled = false,
  increaseDisabled = false,
  shown = "",
  empty = false,
  children,
  disabled = false,
}: StepperProps) {
  return (
    <div className="line-stepper" role="group" aria-label={label}>
      <button
        type="button"
        className="line-step"
        aria-label={decreaseLabel}
        disabled={disabled || decreaseDisabled}
        onClick={onDecrease}
      >
        <svg viewBox="0 0 24 24" aria-hidden="true">
          <path d="M6 12h12" />
        </svg>
      </button>
      {children ?? (
        <output className="line-stepper-value" data-empty={empty ? "true" : undefined}>
          {shown}
        </output>
      )}
      <button
        type="button"
        className="line-step"
        aria-label={increaseLabel}
        disabled={disabled || increaseDisabled}
        onClick={onIncrease}
      >
        <svg viewBox="0 0 24 24" aria-hidden="true">
          <path d="M12 6v12M6 12h12" />
        </svg>
      </button>
    </div>
  );
}
