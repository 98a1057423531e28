// The strip above the quick-add line: the selected coaches (choosing one makes new items its
// own) and up to five active goals in the strip's order, each opening its progress. Absent while there are neither.

import { rankGoalsForStrip } from "@quorvel/domain";
import { useMemo, type CSSProperties } from "react";
import { useTranslation } from "react-i18next";
import { GoalChip } from "../goals/views/GoalChip";
import type { ActiveCoach } from "../tasks/QuickAdd";
import type { StripCoach, StripGoalRecord } from "./strip-queries";
import { useMidnight } from "./use-midnight";

export type { ActiveCoach };

export const DEFAULT_COACH_COLOR = "#2C8FC9";

export function CoachGoalStrip({
  coaches,
  goals,
  active,
  onChoose,
}: {
  coaches: readonly StripCoach[];
  goals: readonly StripGoalRecord[];
  active: ActiveCoach | null;
  onChoose: (coach: ActiveCoach | null) => void;
}) {
  const { t } = useTranslation("common");
  const day = useMidnight();
  const ranked = useMemo(() => rankGoalsForStrip(goals, day), [goals, day]);
  if (coaches.length === 0 && ranked.length === 0) return null;
  return (
    <div className="coach-goal-strip">
      {coaches.length > 0 && (
        <div className="strip-coaches" role="group" aria-label={t("coaches.strip", "Coach")}>
          <button
            type="button"
            className="strip-chip"
            aria-pressed={active === null}
            onClick={() => onChoose(null)}
          >
            {t("coaches.none", "No coach")}
          </button>
          {coaches.map((coach) => {
            const color = coach.color || DEFAULT_COACH_COLOR;
            return (
              <button
                key={coach.id}
                type="button"
                className="strip-chip strip-coach"
                style={{ "--coach": color } as CSSProperties}
                aria-pressed={active?.id === coach.id}
                onClick={() => onChoose({ id: coach.id, color })}
              >
                <span className="strip-dot" aria-hidden="true" />
                {coach.name ?? ""}
              </button>
            );
          })}
        </div>
      )}
      {ranked.length > 0 && (
        <ul className="strip-goals" aria-label={t("goals.strip", "Goals")}>
          {ranked.map((goal) => (
            <li key={goal.id}>
              <GoalChip goal={goal} />
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
