// The info pill of a task row and the item-details popover it opens: how late the task is, its
// subtasks, recurrence, age, images and privacy, and the actions that pin it to Today or take it
// out. The popover is a small non-modal dialog: it takes the focus when it opens, Escape closes it
// and gives the focus back to the pill, and moving the focus or pointer elsewhere closes it.

import {
  itemInfo,
  localDayOf,
  pinActions,
  pinFacts,
  type Age,
  type InfoPart,
  type PinPatch,
  type RowText,
  type Todo,
} from "@quorvel/domain";
import { useEffect, useId, useRef, useState, type FocusEvent, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";

const AGE_KEYS = {
  d: { key: "tasks.info.ageDays", defaultValue: "{{n}}d" },
  w: { key: "tasks.info.ageWeeks", defaultValue: "{{n}}w" },
  mo: { key: "tasks.info.ageMonths", defaultValue: "{{n}}mo" },
  y: { key: "tasks.info.ageYears", defaultValue: "{{n}}y" },
} as const;

function Icon({ kind }: { kind: "clock" | "repeat" | "image" | "lock" }) {
  return (
    <svg viewBox="0 0 16 16" aria-hidden="true">
      {kind === "clock" && (
        <>
          <circle cx="8" cy="8" r="5.5" />
          <path d="M8 5v3l2 1.5" />
        </>
      )}
      {kind === "repeat" && (
        <>
          <path d="M3 7a5 5 0 019-2.5M13 9a5 5 0 01-9 2.5" />
          <path d="M12 2v3h-3M4 14v-3h3" />
        </>
      )}
      {kind === "image" && (
        <>
          <rect x="2.5" y="3.5" width="11" height="9" rx="1.5" />
          <path d="M4.5 11l3-3 2 2 1.5-1.5 2 2" />
        </>
      )}
      {kind === "lock" && (
        <>
          <rect x="3.5" y="7" width="9" height="6.5" rx="1.5" />
          <path d="M5.5 7V5a2.5 2.5 0 015 0v2" />
        </>
      )}
    </svg>
  );
}

export function ItemDetails({
  todo,
  title,
  onUpdate,
}: {
  todo: Todo;
  /** The title for the pill's name; empty while the task is locked. */
  title: string;
  /** Present when the task may be changed: the popover then offers the pin actions. */
  onUpdate?: (todo: Todo, patch: PinPatch) => void;
}) {
  const { t, i18n } = useTranslation("common");
  const [open, setOpen] = useState(false);
  const popoverId = useId();
  const headingId = useId();
  const pill = useRef<HTMLButtonElement>(null);
  const popover = useRef<HTMLDivElement>(null);

  // The day is read on every render, like the stream's: it re-renders after midnight.
  const today = localDayOf(new Date());
  const info = itemInfo(todo, today);
  const open_ = !todo.is_completed && !todo.is_dropped;
  const actions =
    onUpdate && open_ && !info.late && !todo.isOptimistic
      ? pinActions(pinFacts(todo, today), today)
      : [];

  useEffect(() => {
    if (!open) return;
    const target = popover.current;
    (target?.querySelector<HTMLButtonElement>("button") ?? target)?.focus();
    const closeOutside = (event: PointerEvent) => {
      const node = event.target as Node;
      if (!popover.current?.contains(node) && !pill.current?.contains(node)) setOpen(false);
    };
    document.addEventListener("pointerdown", closeOutside);
    return () => document.removeEventListener("pointerdown", closeOutside);
  }, [open]);

  const text = (value: RowText) =>
    t(value.key, { defaultValue: value.defaultValue, ...value.params });
  const age = (value: Age) => text({ ...AGE_KEYS[value.unit], params: { n: value.value } });
  const lateText = (days: number) => text({ ...AGE_KEYS.d, params: { n: days } });

  const close = () => {
    setOpen(false);
    pill.current?.focus();
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      close();
    }
  };
  const onBlur = (event: FocusEvent<HTMLDivElement>) => {
    const next = event.relatedTarget as Node | null;
    if (next && !popover.current?.contains(next) && next !== pill.current) setOpen(false);
  };

  const pillPart = (part: InfoPart) => {
    switch (part.kind) {
      case "late":
        return (
          <span key="late" className="task-info-part">
            <Icon kind="clock" />
            {lateText(part.days)}
          </span>
        );
      case "subtasks":
        return <span key="subtasks">{`${part.completed}/${part.total}`}</span>;
      case "recurring":
        return <Icon key="recurring" kind="repeat" />;
      case "age":
        return <span key="age">{age(part.age)}</span>;
      case "images":
        return <Icon key="images" kind="image" />;
      case "private":
        return <Icon key="private" kind="lock" />;
    }
  };

  const fact = (part: InfoPart): [string, string] => {
    switch (part.kind) {
      case "late":
        return [t("tasks.info.lateBy", "Quorvel by"), lateText(part.days)];
      case "age":
        return [t("tasks.info.age", "Age"), age(part.age)];
      case "subtasks":
        return [t("tasks.info.subtasks", "Subtasks"), `${part.completed}/${part.total}`];
      case "recurring":
        return [t("tasks.recurring", "Recurring"), ""];
      case "private":
        return [t("tasks.private", "Private & encrypted"), ""];
      case "images":
        return [t("tasks.info.hasImages", "Has images"), ""];
    }
  };
  const detailRow = (part: InfoPart) => {
    const [label, value] = fact(part);
    return (
      <div key={part.kind} className="task-info-fact">
        <dt>{label}</dt>
        <dd>{value}</dd>
      </div>
    );
  };

  // The popover lists its facts in its own order: lateness, age, subtasks, then the marks.
  const order: InfoPart["kind"][] = ["late", "age", "subtasks", "recurring", "private", "images"];
  const facts = [...info.parts].sort((a, b) => order.indexOf(a.kind) - order.indexOf(b.kind));
  const createdTime =
    info.createdAt === null
      ? ""
      : new Intl.DateTimeFormat(i18n.resolvedLanguage ?? "en", { timeStyle: "short" }).format(
          info.createdAt,
        );

  // The pill's name starts with the text it shows (icons carry none), then says whose details it
  // opens, so what a person sees and what a screen reader names agree.
  const shownText =
    info.parts.length > 0
      ? info.parts
          .map((part) =>
            part.kind === "late"
              ? lateText(part.days)
              : part.kind === "subtasks"
                ? `${part.completed}/${part.total}`
                : part.kind === "age"
                  ? age(part.age)
                  : "",
          )
          .filter(Boolean)
          .join(" ")
      : createdTime;

  return (
    <div className="task-info">
      <button
        ref={pill}
        type="button"
        className="task-info-pill"
        data-past-due={info.pastDue ? "true" : undefined}
        aria-haspopup="dialog"
        aria-expanded={open}
        aria-controls={open ? popoverId : undefined}
        aria-label={[
          shownText,
          t("tasks.info.aboutFor", { defaultValue: "About: {{title}}", title }),
        ]
          .filter(Boolean)
          .join(" ")}
        onClick={() => setOpen((value) => !value)}
      >
        {info.parts.length > 0 ? info.parts.map(pillPart) : createdTime}
      </button>
      {open && (
        <div
          ref={popover}
          id={popoverId}
          role="dialog"
          aria-labelledby={headingId}
          tabIndex={-1}
          className="task-info-popover"
          onKeyDown={onKeyDown}
          onBlur={onBlur}
        >
          <h3 id={headingId} className="task-info-heading">
            {t("tasks.info.about", "About this item")}
          </h3>
          {facts.length > 0 && <dl className="task-info-facts">{facts.map(detailRow)}</dl>}
          {actions.length > 0 && (
            <>
              <h3 className="task-info-heading">{t("tasks.info.actions", "Actions")}</h3>
              <div className="task-info-actions">
                {actions.map((action) => (
                  <button
                    key={action.kind}
                    type="button"
                    className="task-info-action"
                    onClick={() => {
                      close();
                      onUpdate?.(todo, action.patch);
                    }}
                  >
                    {action.carriedHint && <span className="task-info-dot" aria-hidden="true" />}
                    <span>{text(action.label)}</span>
                    {action.carriedHint && (
                      <span className="task-info-hint">{text(action.carriedHint)}</span>
                    )}
                  </button>
                ))}
              </div>
            </>
          )}
        </div>
      )}
    </div>
  );
}
