// Opening a task's details from the home screen: the dialog bound to the task operations, the
// user's coaches, friends and hashtags, and the assessment setting. A private task whose
// passphrase is missing opens the unlock (or set-up) dialog first, then its details.

import type { Hashtag, Mention, Todo, TodoLists } from "@quorvel/domain";
import { useQuery } from "@tanstack/react-query";
import { useCallback, useState, type ReactNode } from "react";
import { EncryptionKeyDialog } from "../components/encryption/EncryptionKeyDialog";
import { apiRequest } from "../lib/api";
import { useCurrentUser } from "../lib/auth/current-user";
import { readPreferences } from "../lib/auth/preferences";
import { isLockedItem, useEncryption } from "../offline/encryption";
import { useHashtagSuggestions, useShareableFriends } from "../offline/sync-runner";
import { useTaskOperations } from "../tasks/use-task-operations";
import type { CoachChoice, RenderSubtasks, ThemeChoice } from "./DetailsPanel";
import type { RenderRecurrence } from "./SchedulingFields";
import { TaskDetailsDialog } from "./TaskDetailsDialog";
import type { TaskPatch } from "./save-patch";

export const SHOW_ASSESSMENTS_KEY = ["settings", "show-assessments"] as const;

/** The task with this id in the lists, subtasks included; else the task with this client id (a
 * task created on this device changes its id once the service has it). */
export function findTodo(
  lists: Readonly<TodoLists>,
  id: number,
  clientId?: string | null,
): Todo | null {
  const search = (todos: readonly Todo[], match: (todo: Todo) => boolean): Todo | null => {
    for (const todo of todos) {
      if (match(todo)) return todo;
      const inner = search(todo.subtasks ?? [], match);
      if (inner) return inner;
    }
    return null;
  };
  const anywhere = (match: (todo: Todo) => boolean) =>
    search(lists.active, match) ?? search(lists.completed, match);
  return (
    anywhere((todo) => todo.id === id) ??
    (clientId ? anywhere((todo) => todo.client_id === clientId) : null)
  );
}

function useAssessmentSetting(): boolean {
  const setting = useQuery({
    queryKey: SHOW_ASSESSMENTS_KEY,
    queryFn: () => apiRequest<{ enabled?: unknown }>("/todos/settings/show-assessments"),
    staleTime: 5 * 60_000,
    retry: false,
  });
  return setting.data?.enabled === true;
}

const people = (list: unknown): Mention[] =>
  (Array.isArray(list) ? (list as Partial<Mention>[]) : []).filter(
    (person): person is Mention =>
      typeof person?.id === "number" && typeof person.display_name === "string",
  );

const tags = (list: unknown): Hashtag[] =>
  (Array.isArray(list) ? (list as Partial<Hashtag>[]) : []).flatMap((tag) =>
    typeof tag?.name === "string" ? [{ name: tag.name, color: tag.color ?? "" }] : [],
  );

export interface TaskDetailsOptions {
  coaches?: readonly CoachChoice[];
  /** The user's task themes; none are read yet. */
  themes?: readonly ThemeChoice[];
  onSharedUpdate?: (task: Todo, patch: TaskPatch) => Promise<boolean>;
  renderSubtasks?: RenderSubtasks;
  renderRecurrence?: RenderRecurrence;
}

export function useTaskDetails(
  lists: Readonly<TodoLists>,
  options: TaskDetailsOptions = {},
): { open: (todo: Todo) => void; dialog: ReactNode } {
  // The task as it was when opened stands in when it leaves the lists while its dialog is open
  // (deleted elsewhere), so nothing typed is lost; saving it then fails with the failure line.
  const [opened, setOpened] = useState<Todo | null>(null);
  const [unlockFor, setUnlockFor] = useState<Todo | null>(null);
  const { hasKey, hasServerKey } = useEncryption();
  const operations = useTaskOperations();
  const preferences = readPreferences(useCurrentUser().data?.preferences);
  const showAssessment = useAssessmentSetting();
  const friends = useShareableFriends().data?.friends;
  const hashtags = useHashtagSuggestions().data?.hashtags;

  const open = useCallback(
    (todo: Todo) => {
      if (isLockedItem(todo, hasKey)) setUnlockFor(todo);
      else setOpened(todo);
    },
    [hasKey],
  );

  const shown = opened && (findTodo(lists, opened.id, opened.client_id) ?? opened);
  // Right after an unlock the lists still hold the private task's tokens: its dialog waits for the
  // decrypted texts, or they would be taken for the typed ones.
  const task =
    shown?.privacy === "private" && hasKey && shown._decrypted === undefined ? null : shown;

  const dialog = (
    <>
      {task && (
        <TaskDetailsDialog
          key={String(task.client_id ?? task.id)}
          task={task}
          onClose={() => setOpened(null)}
          onUpdate={(id, patch) => operations.update(id, patch)}
          onSharedUpdate={options.onSharedUpdate}
          onDrop={(todo) => operations.setDropped(todo, true)}
          onDelete={(id) => operations.remove(id)}
          coaches={options.coaches}
          themes={options.themes}
          showAssessment={showAssessment}
          friends={people(friends)}
          hashtagSuggestions={tags(hashtags)}
          weekStartsOn={preferences.week_start_day === "sunday" ? 0 : 1}
          renderSubtasks={options.renderSubtasks}
          renderRecurrence={options.renderRecurrence}
        />
      )}
      <EncryptionKeyDialog
        open={unlockFor !== null}
        mode={hasServerKey ? "unlock" : "setup"}
        onOpenChange={(shown) => {
          if (!shown) setUnlockFor(null);
        }}
        onSuccess={() => {
          setOpened(unlockFor);
          setUnlockFor(null);
        }}
      />
    </>
  );
  return { open, dialog };
}
