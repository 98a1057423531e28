// The small progress views every screen draws, chosen by the goal's display kind: habit (seven
// day cells), countdown, time-bound (bar and days left), skill (count or bar) and plain (bar).
// The compact form is one line for chips and lists; the full form adds the next-item hint.
// Everything is phrasing content (spans), so a view may sit inside a button.

import {
  countdownModel,
  formatNextHint,
  goalDisplayKind,
  habitModel,
  plainModel,
  skillModel,
  timeBoundModel,
  type BarColour,
  type Goal,
  type WeekStart,
} from "@quorvel/domain";
import { useMessage } from "./use-message";

interface ViewProps {
  goal: Goal;
  now: Date;
  weekStart: WeekStart;
  compact?: boolean;
  /** Leave the next-item hint out (lists that show many goals). */
  noHint?: boolean;
}

const useRender = useMessage;

function Bar({ percent, colour, label }: { percent: number; colour: BarColour; label: string }) {
  return (
    <span
      className="goal-bar"
      data-colour={colour}
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={Math.round(percent)}
    >
      <span style={{ width: `${percent}%` }} />
    </span>
  );
}

function HabitView({ goal, now, weekStart, compact }: ViewProps) {
  const { render } = useRender();
  const model = habitModel(goal, now, weekStart);
  return (
    <span className="goal-habit" data-met={model.met}>
      <span className="goal-habit-cells" role="img" aria-label={render(model.caption)}>
        {model.cells.map((cell, index) => (
          <span key={index} className="goal-habit-cell" data-state={cell.state}>
            <span className="goal-habit-dot" />
            {!compact && <span className="goal-habit-letter">{render(cell.letter)}</span>}
          </span>
        ))}
      </span>
      {!compact && <span className="goal-caption">{render(model.caption)}</span>}
    </span>
  );
}

function CountdownView({ goal, now, compact }: ViewProps) {
  const { render } = useRender();
  const model = countdownModel(goal, now);
  if (compact) return <span className="goal-compact">{render(model.compactLabel)}</span>;
  return (
    <span className="goal-countdown">
      <strong>{render(model.label)}</strong>
      {model.dateLabel && <span className="goal-caption">{render(model.dateLabel)}</span>}
    </span>
  );
}

function TimeBoundView({ goal, now, compact }: ViewProps) {
  const { render } = useRender();
  const model = timeBoundModel(goal, now);
  const label = render(compact ? model.compactLabel : model.label);
  return (
    <span className="goal-time-bound" data-compact={compact}>
      <Bar percent={model.barPercent} colour={model.colour} label={render(model.caption)} />
      <span className="goal-caption" data-danger={model.danger}>
        {compact ? label : `${render(model.caption)} · ${label}`}
      </span>
    </span>
  );
}

function SkillView({ goal, compact }: ViewProps) {
  const { render } = useRender();
  const model = skillModel(goal);
  if (compact && !model.hasTarget) {
    return (
      <span className="goal-compact">
        <strong>{model.total}</strong> {render(model.compactLabel)}
      </span>
    );
  }
  if (!model.hasTarget) {
    return (
      <span className="goal-skill">
        <strong className="goal-skill-total">{model.total}</strong>
        <span className="goal-caption">{render(model.caption)}</span>
      </span>
    );
  }
  return (
    <span className="goal-skill">
      <Bar percent={model.barPercent} colour={model.colour} label={render(model.caption)} />
      <span className="goal-caption">{render(model.caption)}</span>
    </span>
  );
}

function PlainView({ goal }: ViewProps) {
  const { render } = useRender();
  const model = plainModel(goal);
  return (
    <span className="goal-plain">
      <Bar percent={model.barPercent} colour="primary" label={render(model.caption)} />
      <span className="goal-caption">{render(model.caption)}</span>
    </span>
  );
}

const VIEWS = {
  habit: HabitView,
  countdown: CountdownView,
  time_bound: TimeBoundView,
  skill: SkillView,
  plain: PlainView,
};

export function GoalProgress(props: ViewProps) {
  const { t, render, locale } = useRender();
  const View = VIEWS[goalDisplayKind(props.goal)];
  const hint = props.compact || props.noHint ? null : formatNextHint(props.goal, locale);
  return (
    <span className="goal-progress" data-kind={goalDisplayKind(props.goal)}>
      <View {...props} />
      {hint && (
        <span className="goal-hint">
          {t("goals.nextPrefix", "Next")} · {render(hint)}
        </span>
      )}
    </span>
  );
}
