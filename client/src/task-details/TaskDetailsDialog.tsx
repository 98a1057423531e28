// The details dialog of one task. Edits collect in the dialog's state and become one patch on
// "Done": settled against the switches, prepared for the task's privacy, and handed to the update
// of an own task (local store and outbox) or of a task shared with the user. A save that would
// take the task away from someone asks first. One save runs at a time; a failed save keeps the
// dialog open with everything typed.

import type { Hashtag, Mention, Todo } from "@quorvel/domain";
import { useEffect, useLayoutEffect, useReducer, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { PrivacyToggle } from "../components/encryption/PrivacyToggle";
import { ConfirmDialog } from "../item-dialog/ConfirmDialog";
import { ItemDialog } from "../item-dialog/ItemDialog";
import { isLockedItem, LOCKED_TITLE, useEncryption, type Privacy } from "../offline/encryption";
import {
  encryptedDetailPatch,
  PRIVATE_KEY_REQUIRED,
  TODO_KEY_REQUIRED,
} from "../offline/encryption/detail-patch";
import { TodoTitle } from "../tasks/TodoTitle";
import { TitleEditor } from "../title-editor/TitleEditor";
import { titlePatch } from "../title-editor/title-patch";
import { DescriptionTab } from "./DescriptionTab";
import {
  DetailsPanel,
  type CoachChoice,
  type RenderSubtasks,
  type ThemeChoice,
} from "./DetailsPanel";
import { parseDueTime, shownDueTime } from "./due-time";
import { detailsReducer, initialDetailsState } from "./pending-changes";
import { buildSavePatch, type TaskPatch, type UnshareCheck } from "./save-patch";
import { effective, type RenderRecurrence } from "./SchedulingFields";

export interface TaskDetailsDialogProps {
  task: Todo;
  onClose: () => void;
  /** Saves fields of an own task; resolves false when the change was refused. */
  onUpdate?: (id: number, patch: TaskPatch) => Promise<boolean>;
  /** Saves fields of a task someone shares with the user. */
  onSharedUpdate?: (task: Todo, patch: TaskPatch) => Promise<boolean>;
  /** "Won't do" of an open own task. */
  onDrop?: (task: Todo) => Promise<boolean>;
  onDelete?: (id: number) => Promise<boolean>;
  disabled?: boolean;
  coaches?: readonly CoachChoice[];
  themes?: readonly ThemeChoice[];
  showAssessment?: boolean;
  friends?: readonly Mention[];
  hashtagSuggestions?: readonly Hashtag[];
  weekStartsOn?: 0 | 1;
  renderSubtasks?: RenderSubtasks;
  renderRecurrence?: RenderRecurrence;
}

type ErrorText = { key: string; english: string };

const SAVE_FAILED: ErrorText = {
  key: "todo.detailsSaveFailed",
  english: "Could not save details. Please try again.",
};
const TIME_INVALID: ErrorText = {
  key: "todo.details.timeInvalid",
  english: "Enter the time as HH:MM, from 00:00 to 23:59.",
};

/** The failure line for a save that threw: the privacy errors say what is missing. */
function saveError(error: unknown): ErrorText {
  const message = error instanceof Error ? error.message : "";
  if (message === TODO_KEY_REQUIRED) return { key: "todo.details.keyRequired", english: message };
  if (message === PRIVATE_KEY_REQUIRED) {
    return { key: "todo.details.privateKeyRequired", english: message };
  }
  return SAVE_FAILED;
}

export function TaskDetailsDialog({
  task,
  onClose,
  onUpdate,
  onSharedUpdate,
  onDrop,
  onDelete,
  disabled = false,
  coaches = [],
  themes = [],
  showAssessment = false,
  friends = [],
  hashtagSuggestions = [],
  weekStartsOn = 1,
  renderSubtasks,
  renderRecurrence,
}: TaskDetailsDialogProps) {
  const { t } = useTranslation("common");
  const { key, salt, hasKey } = useEncryption();
  const [state, dispatch] = useReducer(detailsReducer, task, initialDetailsState);
  const [timeText, setTimeText] = useState(() => shownDueTime(task.due_time));
  const [timeError, setTimeError] = useState(false);
  const [error, setError] = useState<ErrorText | null>(null);
  const [busy, setBusy] = useState(false);
  const [unshare, setUnshare] = useState<UnshareCheck | null>(null);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const running = useRef(false);
  const mounted = useRef(true);
  useEffect(
    () => () => {
      mounted.current = false;
    },
    [],
  );
  // A save reads the state as it is when it runs: the title editor hands its text over on the
  // blur that the press on "Done" causes.
  const latest = useRef(state);
  useLayoutEffect(() => {
    latest.current = state;
  });

  const shared = task.sharer_display_name !== undefined;
  const update = shared
    ? onSharedUpdate && ((_: number, patch: TaskPatch) => onSharedUpdate(task, patch))
    : onUpdate;
  // A private task is locked without the passphrase, or when its texts would not decrypt.
  const locked = isLockedItem(task, hasKey) || task._decrypted === false;
  const cannotSave = !update || disabled || locked;
  const readOnly = cannotSave || !!task.is_completed;
  const open = !task.is_completed && !task.is_dropped;
  const title = locked ? LOCKED_TITLE : task.title;

  /** Runs one save-like action at a time; a second one while it runs is ignored. */
  const exclusive = async (action: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await action();
    } finally {
      running.current = false;
      if (mounted.current) setBusy(false);
    }
  };

  const save = (confirmed: boolean) =>
    exclusive(async () => {
      const current = latest.current;
      const dueDate = effective(task, current, "due_date");
      if (current.dueDateOn && dueDate && !parseDueTime(timeText).ok) {
        setTimeError(true);
        setError(TIME_INVALID);
        return;
      }
      const plan = buildSavePatch(task, current);
      if (!plan || !update) {
        onClose();
        return;
      }
      if (plan.unshare && !confirmed) {
        setUnshare(plan.unshare);
        return;
      }
      setError(null);
      try {
        const prepared = await encryptedDetailPatch({
          kind: "todo",
          patch: plan.patch,
          current: task,
          passphrase: key,
          salt,
        });
        if (!(await update(task.id, prepared))) {
          throw new Error("The update was refused");
        }
      } catch (failure) {
        console.error("Saving task details failed", failure);
        if (mounted.current) setError(saveError(failure));
        return;
      }
      onClose();
    });

  const drop = () =>
    exclusive(async () => {
      if (onDrop && (await onDrop(task))) onClose();
    });

  const remove = () =>
    exclusive(async () => {
      setConfirmDelete(false);
      if (onDelete && (await onDelete(task.id))) onClose();
    });

  const heading = readOnly ? (
    <h2 className="details-title" data-locked={locked ? "true" : undefined}>
      {locked ? LOCKED_TITLE : <TodoTitle todo={task} title={task.title} />}
    </h2>
  ) : (
    <TitleEditor
      title={task.title}
      hashtags={task.hashtags ?? []}
      mentions={task.mentions ?? []}
      friends={friends}
      hashtagSuggestions={hashtagSuggestions}
      label={t("todo.details.title", "Title")}
      onSave={(saved) => {
        const patch = titlePatch(
          { title: task.title, mentionIds: (task.mentions ?? []).map((m) => m.id) },
          saved,
        );
        if (Object.keys(patch).length === 0) return;
        dispatch({
          type: "title",
          title: saved.title,
          hashtags: saved.hashtags,
          mentions: patch.mentions,
        });
      }}
    />
  );

  const description = (
    <DescriptionTab
      text={state.description}
      readOnly={readOnly}
      locked={locked && state.description !== ""}
      startEditing={task.item_type !== "link" && state.description === ""}
      onChange={(text) => dispatch({ type: "description", text })}
    />
  );

  const details = (
    <DetailsPanel
      task={task}
      state={state}
      dispatch={dispatch}
      readOnly={readOnly}
      own={!shared}
      hasKey={hasKey}
      coaches={coaches}
      themes={themes}
      showAssessment={showAssessment}
      completionLocked={cannotSave}
      weekStartsOn={weekStartsOn}
      timeText={timeText}
      timeError={timeError}
      onTimeText={(text) => {
        setTimeText(text);
        const parsed = parseDueTime(text);
        if (parsed.ok) {
          setTimeError(false);
          if (error === TIME_INVALID) setError(null);
          dispatch({ type: "dueTime", time: parsed.time });
        }
      }}
      onTimeDone={() => setTimeError(!parseDueTime(timeText).ok)}
      renderSubtasks={renderSubtasks}
      renderRecurrence={renderRecurrence}
    />
  );

  const ownActions = !shared && !cannotSave;
  return (
    <ItemDialog
      label={title}
      title={heading}
      tabs={[
        {
          id: "description",
          label: t("discussion.tabDescription", "Description"),
          content: description,
        },
        { id: "details", label: t("todo.details.tabDetails", "Details"), content: details },
      ]}
      busy={busy}
      error={error ? t(error.key, error.english) : null}
      onDone={() => void save(false)}
      onClose={onClose}
      actions={
        ownActions && (
          <>
            {open && onDrop && (
              <button
                type="button"
                className="item-dialog-button"
                data-kind="quiet"
                disabled={busy}
                onClick={() => void drop()}
              >
                {t("todo.dropItem", "Won't do")}
              </button>
            )}
            {onDelete && (
              <button
                type="button"
                className="item-dialog-button"
                data-kind="quiet"
                disabled={busy}
                onClick={() => setConfirmDelete(true)}
              >
                {t("todo.delete", "Delete")}
              </button>
            )}
          </>
        )
      }
      privacy={
        <PrivacyToggle
          value={state.privacy as Privacy}
          disabled={readOnly}
          onChange={(privacy) => dispatch({ type: "privacy", privacy })}
        />
      }
    >
      {unshare && (
        <ConfirmDialog
          title={t("todo.unshareTitle", "Remove sharing?")}
          cancelLabel={t("todo.unshareCancel", "Cancel")}
          confirmLabel={t("todo.unshareConfirm", "Remove")}
          destructive
          onCancel={() => setUnshare(null)}
          onConfirm={() => {
            setUnshare(null);
            void save(true);
          }}
        >
          <p>{t("todo.unshareSharedWith", "This item is currently shared with:")}</p>
          <ul>
            {unshare.sharedWith.map((name) => (
              <li key={name}>{name}</li>
            ))}
          </ul>
          <p>
            {t("todo.unshareWillLose", "{{names}} will no longer have access.", {
              names: unshare.dropped.join(", "),
            })}
          </p>
        </ConfirmDialog>
      )}
      {confirmDelete && (
        <ConfirmDialog
          title={t("todo.deleteTodoTitle", "Delete todo")}
          cancelLabel={t("todo.deleteTodoCancel", "Cancel")}
          confirmLabel={t("todo.deleteTodoConfirm", "Delete")}
          destructive
          onCancel={() => setConfirmDelete(false)}
          onConfirm={() => void remove()}
        >
          <p>
            {t(
              "todo.deleteTodoDescription",
              "Are you sure you want to delete this todo? This action cannot be undone.",
            )}
          </p>
        </ConfirmDialog>
      )}
    </ItemDialog>
  );
}
