// The "Subtasks" part of a task's details: the subtask cards, reorderable by dragging their handles
// (a pointer drag starts after 8 pixels; the keyboard drags too), and the one-line input that adds
// subtasks: Enter adds the trimmed text and stays open, Escape clears and closes it, and leaving it
// empty closes it.

import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type UniqueIdentifier,
} from "@dnd-kit/core";
import {
  SortableContext,
  sortableKeyboardCoordinates,
  verticalListSortingStrategy,
} from "@dnd-kit/sortable";
import type { Todo } from "@quorvel/domain";
import { useId, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { EncryptionKeyDialog } from "../components/encryption/EncryptionKeyDialog";
import { lockedTitle, useEncryption } from "../offline/encryption";
import { dragTexts } from "../tasks/drag/drag-texts";
import { useSortableHandle } from "../tasks/drag/use-sortable-handle";
import { useTaskOperations } from "../tasks/use-task-operations";
import { resolveCardLook, type TaskTheme } from "./card-look";
import { checkSubtaskTitle, subtaskTitleError } from "./subtask-title";
import { idSet, movedIds, shownOrder, type HeldOrder } from "./subtask-order";
import { TaskCard, type TaskCardActions, type TaskCardProps } from "./TaskCard";
import { useDarkAppearance } from "./use-clock";
import { useSubtaskOperations } from "./use-subtask-operations";

/** A pointer must travel this far before a press on a handle becomes a drag. */
export const SUBTASK_DRAG_DISTANCE_PX = 8;

export interface SubtasksSectionProps {
  /** The top-level own task whose subtasks are shown (as the task list holds it). */
  parent: Todo;
  /** Nothing can be added, ticked, pinned or moved. */
  readOnly: boolean;
  /** Opens a subtask's details. */
  onOpenSubtask?: (subtask: Todo) => void;
  /** The user's active themes, for the subtasks' look derived from the parent's theme. */
  themes?: readonly TaskTheme[];
  /** Colours of the user's coaches by id, for the cards' accent bars. */
  coachColors?: ReadonlyMap<number, string>;
  /** The coach active on the home screen; subtasks not assigned to it are dimmed. */
  activeCoachId?: number | null;
  /** Replaces the cards' own-task actions (e.g. with the shared list's operations). */
  cardActions?: Partial<TaskCardActions>;
  /** Replaces the own-task create (e.g. with the shared create); resolves whether it was stored. */
  onAddSubtask?: (parent: Todo, text: string) => Promise<boolean>;
  /** Whether the cards can be dragged into a new order (own tasks); true by default. */
  reorderable?: boolean;
}

function SortableCard(props: TaskCardProps & { draggable: boolean }) {
  const { t } = useTranslation("common");
  const { draggable, ...card } = props;
  const { item, handle } = useSortableHandle({
    id: card.todo.id,
    draggable,
    roleDescription: t("todo.subtaskRoleDescription", "sortable subtask"),
    label: t("tasks.drag.handle", "Drag to reorder"),
    className: "task-card-drag",
  });
  return <TaskCard {...card} item={item} dragHandle={handle} />;
}

export function SubtasksSection({
  parent,
  readOnly,
  onOpenSubtask,
  themes = [],
  coachColors,
  activeCoachId,
  cardActions,
  onAddSubtask,
  reorderable = true,
}: SubtasksSectionProps) {
  const { t } = useTranslation("common");
  const headingId = useId();
  const errorId = useId();
  const { hasKey, hasServerKey } = useEncryption();
  const subtaskOps = useSubtaskOperations();
  const taskOps = useTaskOperations();
  const dark = useDarkAppearance();
  const [held, setHeld] = useState<HeldOrder | null>(null);
  const [adding, setAdding] = useState(false);
  const [text, setText] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [unlocking, setUnlocking] = useState(false);
  const input = useRef<HTMLInputElement>(null);

  const subtasks = useMemo(() => (Array.isArray(parent.subtasks) ? parent.subtasks : []), [parent]);
  const shown = shownOrder(subtasks, held);
  // A placeholder has no id the service knows yet: no drag until it is stored.
  const canDrag = reorderable && !readOnly && !subtasks.some((subtask) => subtask.isOptimistic);

  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: SUBTASK_DRAG_DISTANCE_PX } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const accessibility = useMemo(
    () =>
      dragTexts(t, (id: UniqueIdentifier) => {
        const subtask = subtasks.find((s) => s.id === Number(id));
        return subtask ? lockedTitle(subtask, hasKey) : "";
      }),
    [t, subtasks, hasKey],
  );

  const onDrop = (dragged: number, target: number | null) => {
    if (target === null) return;
    const ids = movedIds(
      shown.map((subtask) => subtask.id),
      dragged,
      target,
    );
    if (ids.every((id, i) => id === shown[i]?.id)) return;
    const mine: HeldOrder = { ids, of: idSet(subtasks) };
    setHeld(mine);
    void subtaskOps.reorder(parent.id, ids).then((ok) => {
      // A refused reorder lets the list fall back to the stored order.
      if (!ok) setHeld((current) => (current === mine ? null : current));
    });
  };

  const actions: TaskCardActions = {
    onToggle: (todo, isCompleted) => void taskOps.toggle(todo, isCompleted),
    onRestore: (todo) => void taskOps.setDropped(todo, false),
    onPin: (todo, patch) => void taskOps.update(todo.id, patch),
    onOpen: onOpenSubtask,
    onUnlock: () => setUnlocking(true),
    ...cardActions,
  };
  const create = onAddSubtask ?? subtaskOps.create;

  const close = () => {
    setAdding(false);
    setText("");
    setError(null);
  };

  const submit = () => {
    const typed = text;
    const checked = checkSubtaskTitle(typed);
    if (checked.problem === "empty") return;
    if (checked.problem) {
      const message = subtaskTitleError(checked.problem);
      setError(t(message.key, { defaultValue: message.english, ...message.values }));
      return;
    }
    setError(null);
    setText("");
    void create(parent, typed).then((ok) => {
      // Nothing typed is lost: a refused title comes back unless something new was typed.
      if (!ok) setText((current) => (current === "" ? typed : current));
    });
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter" && !event.nativeEvent.isComposing) {
      event.preventDefault();
      submit();
    } else if (event.key === "Escape") {
      // Only the input closes, not the dialog around it.
      event.preventDefault();
      event.stopPropagation();
      close();
    }
  };

  return (
    <section className="subtasks-section" aria-labelledby={headingId}>
      <h3 id={headingId} className="subtasks-heading">
        {t("todo.subtasks", "Subtasks")}
      </h3>
      {shown.length > 0 && (
        <DndContext
          sensors={sensors}
          collisionDetection={closestCenter}
          accessibility={accessibility}
          onDragEnd={({ active, over }) => onDrop(Number(active.id), over ? Number(over.id) : null)}
        >
          <SortableContext
            items={shown.map((subtask) => subtask.id)}
            strategy={verticalListSortingStrategy}
          >
            <ul className="subtask-cards">
              {shown.map((subtask) => (
                <SortableCard
                  key={subtask.id}
                  todo={subtask}
                  hasKey={hasKey}
                  readOnly={readOnly}
                  actions={actions}
                  look={resolveCardLook(subtask, parent, themes, dark)}
                  coachColors={coachColors}
                  activeCoachId={activeCoachId}
                  draggable={
                    canDrag && !subtask.is_completed && !subtask.is_dropped && shown.length > 1
                  }
                />
              ))}
            </ul>
          </SortableContext>
        </DndContext>
      )}
      {readOnly && shown.length === 0 && (
        <p className="subtasks-empty">{t("todo.details.noSubtasks", "No subtasks.")}</p>
      )}
      {!readOnly &&
        (adding ? (
          <div className="subtask-add">
            <input
              ref={input}
              className="subtask-add-input"
              type="text"
              autoFocus
              value={text}
              placeholder={t("todo.addSubtaskPlaceholder", "Add subtask...")}
              aria-label={t("todo.addSubtask", "Add subtask")}
              aria-invalid={error ? true : undefined}
              aria-describedby={error ? errorId : undefined}
              onChange={(event) => {
                setText(event.target.value);
                if (error) setError(null);
              }}
              onKeyDown={onKeyDown}
              onBlur={() => {
                if (text.trim() === "") close();
              }}
            />
            {error && (
              <p id={errorId} className="subtask-add-error" role="alert">
                {error}
              </p>
            )}
          </div>
        ) : (
          <button type="button" className="subtask-add-button" onClick={() => setAdding(true)}>
            <svg viewBox="0 0 16 16" aria-hidden="true">
              <path d="M8 3v10M3 8h10" />
            </svg>
            {t("todo.addSubtask", "Add subtask")}
          </button>
        ))}
      <EncryptionKeyDialog
        open={unlocking}
        mode={hasServerKey ? "unlock" : "setup"}
        onOpenChange={setUnlocking}
        onSuccess={() => setUnlocking(false)}
      />
    </section>
  );
}
