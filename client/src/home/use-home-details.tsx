// The details dialog as the home screen opens it: over the user's own and shared tasks, with the
// subtask cards and the rule editor in the panel's places, and the shared operations for tasks
// someone shares with the user (a shared task's subtasks are added through its owner's share;
// their order is the owner's to change).

import type { Todo, TodoLists } from "@quorvel/domain";
import { useCallback, useMemo } from "react";
import { useCurrentUser } from "../lib/auth/current-user";
import { readPreferences } from "../lib/auth/preferences";
import { RecurrenceEditor } from "../recurrence-editor/RecurrenceEditor";
import { SubtasksSection } from "../subtasks/SubtasksSection";
import type { CoachChoice } from "../task-details/DetailsPanel";
import type { RenderRecurrence } from "../task-details/SchedulingFields";
import { useTaskDetails } from "../task-details/use-task-details";
import type { SharedList } from "../tasks/shared-list";
import { useSharedOperations } from "../tasks/use-shared-operations";

const DEFAULT_COACH_COLOR = "#2C8FC9";

export function useHomeDetails(
  lists: Readonly<TodoLists>,
  shared: SharedList,
  coaches: readonly CoachChoice[],
  activeCoachId: number | null,
) {
  const sharedOperations = useSharedOperations();
  const weekStartDay = readPreferences(useCurrentUser().data?.preferences).week_start_day;
  const coachColors = useMemo(
    () => new Map(coaches.map((coach) => [coach.id, coach.color || DEFAULT_COACH_COLOR])),
    [coaches],
  );
  const withShared = useMemo(
    () => ({ active: [...lists.active, ...shared.shared], completed: lists.completed }),
    [lists, shared],
  );

  const renderSubtasks = useCallback(
    (parent: Todo, readOnly: boolean) => {
      const isShared = parent.sharer_display_name !== undefined;
      return (
        <SubtasksSection
          parent={parent}
          readOnly={readOnly}
          coachColors={coachColors}
          activeCoachId={activeCoachId}
          {...(isShared
            ? {
                reorderable: false,
                onAddSubtask: (owner: Todo, text: string) =>
                  sharedOperations.createSubtask(owner, text),
                cardActions: {
                  onToggle: (todo: Todo, done: boolean) =>
                    void sharedOperations.setCompleted(todo, done),
                  onRestore: (todo: Todo) => void sharedOperations.setDropped(todo, false),
                  onPin: (todo: Todo, patch: Record<string, unknown>) =>
                    void sharedOperations.updateShared(todo, patch),
                },
              }
            : {})}
        />
      );
    },
    [activeCoachId, coachColors, sharedOperations],
  );
  const renderRecurrence = useCallback<RenderRecurrence>(
    ({ rule, onChange, disabled }) => (
      <RecurrenceEditor
        rule={rule}
        onChange={onChange}
        disabled={disabled}
        weekStartDay={weekStartDay}
      />
    ),
    [weekStartDay],
  );

  return useTaskDetails(withShared, {
    coaches,
    onSharedUpdate: (task, patch) => sharedOperations.updateShared(task, patch),
    renderSubtasks,
    renderRecurrence,
  });
}
