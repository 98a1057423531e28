// A task drawn as a card (the subtasks of the details dialog): its theme's look, the accent bar in
// its coach's colour, the checkbox (or the "Won't do" mark that restores it), the title with its
// chips and prefixes, the small marks and counts, the status icon, the age clock, the pin actions
// and the drag handle.

import {
  itemInfo,
  localDayOf,
  pinActions,
  pinFacts,
  type PinPatch,
  type Todo,
} from "@quorvel/domain";
import { useRef, useState, type CSSProperties, type MouseEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { celebrate } from "../components/celebration/CelebrationLayer";
import { isLockedItem, lockedTitle } from "../offline/encryption";
import { ageClock } from "../task-details/age-clock";
import { statusIcon } from "../task-details/status-icon";
import { TaskIconShape } from "../tasks/task-icons";
import type { SortableItem } from "../tasks/drag/use-sortable-handle";
import { TodoTitle } from "../tasks/TodoTitle";
import { CardIcon } from "./card-icons";
import type { CardLook } from "./card-look";
import {
  accentColor,
  checkboxAction,
  commentTooltip,
  descriptionKind,
  isDimmed,
  subtaskCountTooltip,
  SUBTASK_COMPLETE_DELAY_MS,
  type CardText,
} from "./card-rules";
import { parentPrefix, sharerPrefix } from "../tasks/title-prefixes";
import { useNow } from "./use-clock";
import "../tasks/tasks.css";
import "./subtasks.css";

export interface TaskCardActions {
  /** Ticks or unticks the task (after the card's own checks and delay). */
  onToggle?: (todo: Todo, isCompleted: boolean) => void;
  /** Restores a dropped task ("Won't do" mark); dropping is the dialog's. */
  onRestore?: (todo: Todo) => void;
  /** Pins or unpins the task. */
  onPin?: (todo: Todo, patch: PinPatch) => void;
  /** Opens the task's details. */
  onOpen?: (todo: Todo) => void;
  /** Opens the parent of a surfaced subtask (its prefix). */
  onOpenParent?: (todo: Todo) => void;
  /** The title of a locked private task was clicked: ask for the passphrase. */
  onUnlock?: () => void;
}

export interface TaskCardProps {
  todo: Todo;
  /** The session passphrase is at hand (private titles are readable). */
  hasKey: boolean;
  actions?: TaskCardActions;
  /** Nothing can be changed: no checkbox action, pins or handle. */
  readOnly?: boolean;
  /** The theme's look for this card (see `resolveCardLook`), or none. */
  look?: CardLook | null;
  /** Colours of the user's coaches by id, for the accent bar. */
  coachColors?: ReadonlyMap<number, string>;
  /** The coach active on the home screen; other tasks are dimmed. */
  activeCoachId?: number | null;
  /** Where the card sits in a sortable list while cards move aside. */
  item?: SortableItem;
  dragHandle?: ReactNode;
}

function lookStyle(look: CardLook | null | undefined, accent: string | null): CSSProperties {
  const style: Record<string, string> = {};
  if (accent) style["--card-accent"] = accent;
  if (look?.background) style["--card-bg"] = look.background;
  if (look?.titleColor) style["--card-title"] = look.titleColor;
  if (look?.outline) style["--card-outline"] = look.outline;
  const box = look?.checkboxColor ?? accent;
  if (box) style["--card-check"] = box;
  if (look?.checkedColor) style["--card-checked"] = look.checkedColor;
  const images = look?.images;
  if (images?.left || images?.center || images?.right) {
    const layers = [
      images.left && [`url("${images.left}")`, "left center"],
      images.center && [`url("${images.center}")`, "center center"],
      images.right && [`url("${images.right}")`, "right center"],
    ].filter((layer): layer is string[] => Array.isArray(layer));
    style.backgroundImage = layers.map(([url]) => url).join(", ");
    style.backgroundPosition = layers.map(([, at]) => at).join(", ");
    style.backgroundRepeat = "no-repeat";
    style.backgroundSize = "auto 84px";
  }
  return style as CSSProperties;
}

export function TaskCard({
  todo,
  hasKey,
  actions = {},
  readOnly = false,
  look,
  coachColors,
  activeCoachId,
  item,
  dragHandle,
}: TaskCardProps) {
  const { t } = useTranslation("common");
  const text = (value: CardText) => t(value.key, { defaultValue: value.english, ...value.values });
  const done = todo.is_completed === true;
  const dropped = todo.is_dropped === true;
  const open = !done && !dropped;
  const locked = isLockedItem(todo, hasKey);
  const title = lockedTitle(todo, hasKey);
  const [settling, setSettling] = useState(false);
  const settleTimer = useRef<number | null>(null);

  const clock = ageClock(todo, new Date());
  const now = useNow(clock !== null && clock.kind === "age" && !done && !dropped);
  const today = localDayOf(now);
  const shownClock = ageClock(todo, now);
  const status = statusIcon(todo, today);
  const kind = locked ? null : descriptionKind(todo.description);
  const progress = todo.subtask_progress;
  const topLevel = todo.parent_todo_id == null;
  const comments = typeof todo.comment_count === "number" ? todo.comment_count : 0;
  const unread = typeof todo.unread_comment_count === "number" ? todo.unread_comment_count : 0;
  const pins =
    !readOnly && actions.onPin && open && !todo.isOptimistic && !itemInfo(todo, today).late
      ? pinActions(pinFacts(todo, today), today)
      : [];

  const toggle = (event: MouseEvent<HTMLButtonElement>) => {
    const completing = !done;
    const decision = checkboxAction(todo, completing);
    if (decision === "refuse") {
      toast.error(t("todo.completeAllSubtasksFirst", "Complete all subtasks first"));
      return;
    }
    if (completing) {
      const box = event.currentTarget.getBoundingClientRect();
      celebrate(box.left + box.width / 2, box.top + box.height / 2);
    }
    if (decision === "now") {
      actions.onToggle?.(todo, completing);
      return;
    }
    // The tick shows before the subtask leaves; the checkbox is locked meanwhile.
    setSettling(true);
    settleTimer.current = window.setTimeout(() => {
      settleTimer.current = null;
      setSettling(false);
      actions.onToggle?.(todo, completing);
    }, SUBTASK_COMPLETE_DELAY_MS);
  };

  const openTitle = () => {
    if (locked) actions.onUnlock?.();
    else actions.onOpen?.(todo);
  };
  const titleContent = (
    <>
      {todo.sharer_display_name !== undefined && (
        <span className="task-card-prefix">{sharerPrefix(todo.sharer_display_name)}</span>
      )}
      {locked ? title : <TodoTitle todo={todo} title={title} />}
    </>
  );
  const canOpen = locked ? !!actions.onUnlock : !!actions.onOpen;
  const shownChecked = done || settling;
  const customIcon = typeof todo.icon === "string" && todo.icon !== "circle";

  return (
    <li
      ref={item?.ref}
      className="task-card"
      style={{ ...lookStyle(look, accentColor(todo, coachColors)), ...item?.style }}
      data-todo-id={todo.id}
      data-done={done ? "true" : undefined}
      data-dropped={dropped ? "true" : undefined}
      data-dimmed={isDimmed(todo, activeCoachId) ? "true" : undefined}
      data-dragging={item?.dragging ? "true" : undefined}
      data-optimistic={todo.isOptimistic ? "true" : undefined}
      data-themed={look ? "true" : undefined}
    >
      <span className="task-card-accent" aria-hidden="true" />
      {dropped ? (
        <button
          type="button"
          className="task-card-wontdo"
          aria-label={t("todo.restoreItem", { defaultValue: 'Restore "{{title}}"', title })}
          title={t("tasks.dropped", "Won't do")}
          disabled={readOnly || !actions.onRestore}
          onClick={() => actions.onRestore?.(todo)}
        >
          <CardIcon name="wontDo" />
        </button>
      ) : (
        <button
          type="button"
          role="checkbox"
          className="task-card-check"
          data-shape={look?.checkboxShape ?? (customIcon ? "icon" : "circle")}
          aria-checked={shownChecked}
          aria-label={
            done
              ? t("tasks.markNotDone", 'Mark "{{title}}" as not done', { title })
              : t("tasks.markDone", 'Mark "{{title}}" as done', { title })
          }
          disabled={readOnly || settling || !!todo.isOptimistic || !actions.onToggle}
          onClick={toggle}
        >
          {look?.checkboxShape === "custom" && look.checkboxImage ? (
            <img src={look.checkboxImage} alt="" />
          ) : customIcon ? (
            <TaskIconShape icon={todo.icon ?? null} className="task-card-icon" />
          ) : (
            <svg viewBox="0 0 16 16" aria-hidden="true">
              <path d="M3.5 8.5l3 3 6-7" />
            </svg>
          )}
        </button>
      )}
      <div className="task-card-main">
        <div className="task-card-title-line">
          {todo._surfacedParentTitle && (
            <button
              type="button"
              className="task-card-prefix task-card-parent"
              disabled={!actions.onOpenParent}
              onClick={() => actions.onOpenParent?.(todo)}
            >
              {parentPrefix(todo._surfacedParentTitle)}
            </button>
          )}
          {canOpen ? (
            <button
              type="button"
              className="task-card-title"
              data-locked={locked ? "true" : undefined}
              onClick={openTitle}
            >
              {titleContent}
            </button>
          ) : (
            <span className="task-card-title" data-locked={locked ? "true" : undefined}>
              {titleContent}
            </span>
          )}
        </div>
        <div className="task-card-meta">
          {todo.privacy === "private" && (
            <span
              className="task-card-mark"
              role="img"
              aria-label={t("tasks.private", "Private & encrypted")}
            >
              <CardIcon name="lock" />
            </span>
          )}
          {kind && (
            <span
              className="task-card-mark"
              role="img"
              aria-label={
                kind === "image"
                  ? t("todo.descriptionImage", "Description with an image")
                  : kind === "link"
                    ? t("todo.descriptionLink", "Description with a link")
                    : t("todo.descriptionText", "Has a description")
              }
            >
              <CardIcon name={kind} />
            </span>
          )}
          {todo.syncStatus === "conflict" ? (
            <span className="task-tag" data-kind="conflict">
              {t("tasks.conflict", "Conflict")}
            </span>
          ) : todo.syncStatus === "pending" ? (
            <span className="task-tag">{t("tasks.pending", "Pending")}</span>
          ) : null}
          {progress && progress.total > 0 && (
            <CardCount
              icon="subtasks"
              label={text(subtaskCountTooltip(progress.completed, progress.total))}
            >
              {`${progress.completed}/${progress.total}`}
            </CardCount>
          )}
          {status && (
            <span
              className="task-card-mark task-card-status"
              data-tone={status.tone}
              role="img"
              aria-label={t(status.tooltipKey, status.tooltip)}
              title={t(status.tooltipKey, status.tooltip)}
            >
              <CardIcon name={status.icon} />
            </span>
          )}
          {topLevel && comments > 0 && (
            <CardCount
              icon="comment"
              label={commentTooltip(comments, unread).map(text).join("")}
              badge={unread > 0 ? unread : undefined}
            >
              {String(comments)}
            </CardCount>
          )}
          {shownClock && (
            <CardCount
              icon="clock"
              label={
                shownClock.kind === "age"
                  ? shownClock.words
                      .map((w) => t(w.key, { defaultValue: w.english, n: w.n }))
                      .join(", ")
                  : t(shownClock.texts[1].key, {
                      defaultValue: shownClock.texts[1].english,
                      n: shownClock.texts[1].n,
                    })
              }
            >
              {shownClock.kind === "age"
                ? shownClock.short
                : t(shownClock.texts[0].key, {
                    defaultValue: shownClock.texts[0].english,
                    n: shownClock.texts[0].n,
                  })}
            </CardCount>
          )}
        </div>
      </div>
      {pins.map((pin) => (
        <button
          key={pin.kind}
          type="button"
          className="task-card-pin"
          aria-label={t(pin.label.key, { defaultValue: pin.label.defaultValue })}
          title={
            pin.carriedHint
              ? `${t(pin.label.key, { defaultValue: pin.label.defaultValue })} · ${t(pin.carriedHint.key, { defaultValue: pin.carriedHint.defaultValue, ...pin.carriedHint.params })}`
              : t(pin.label.key, { defaultValue: pin.label.defaultValue })
          }
          onClick={() => actions.onPin?.(todo, pin.patch)}
        >
          <CardIcon name={pin.kind === "pin" ? "pin" : "unpin"} />
          {pin.carriedHint && <span className="task-card-dot" aria-hidden="true" />}
        </button>
      ))}
      {open && !readOnly && dragHandle}
    </li>
  );
}

/** A count with its icon, its full text as tooltip and accessible name, and an optional badge. */
function CardCount({
  icon,
  label,
  badge,
  children,
}: {
  icon: "subtasks" | "comment" | "clock";
  label: string;
  badge?: number;
  children: ReactNode;
}) {
  return (
    <span className="task-card-count" data-count={icon} title={label}>
      <CardIcon name={icon} />
      <span aria-hidden="true">{children}</span>
      {badge !== undefined && (
        <span className="task-card-badge" aria-hidden="true">
          {badge}
        </span>
      )}
      <span className="visually-hidden">{label}</span>
    </span>
  );
}
