// The quick-add line: type a task (To do) or work done (Log), choose its options once there is
// text, press Enter.

import {
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type FormEvent,
  type KeyboardEvent,
} from "react";
import { useTranslation } from "react-i18next";
import { localDayOf } from "@quorvel/domain";
import { toast } from "sonner";
import { apiRequest } from "../lib/api";
import { useCurrentUser } from "../lib/auth/current-user";
import { readPreferences } from "../lib/auth/preferences";
import { useCreateLogItem } from "../log-items";
import { useSyncStatus } from "../offline/sync-runner/sync-status";
import { deferredParses } from "./deferred-parses";
import {
  ENTRY_MESSAGES,
  entryParseDeps,
  hashtagNames,
  parseEntry,
  prepareTodo,
  type Person,
} from "./entry";
import { EntryOptions } from "./line/EntryOptions";
import { IconPicker } from "./line/IconPicker";
import { LineButtons } from "./line/LineButtons";
import {
  afterClear,
  afterLogSubmit,
  afterTodoSubmit,
  afterTyping,
  initialOptions,
  toggledMode,
  type LineOptions,
} from "./line/line-state";
import { insertAtCaret, SEARCH_COMMAND } from "./line/line-text";
import { clockMinutes, clockText, durationMinutes } from "./line/steppers";
import { useIdentifierWarmUp } from "./line/use-identifier-warm-up";
import { TypeaheadMenu } from "./TypeaheadMenu";
import { useEntryTypeahead } from "./use-entry-typeahead";
import { useNarrowScreen } from "./use-narrow-screen";
import { useTodoActions } from "./use-todo-actions";
import "./line/line.css";

/** Slash commands belong to the tag tools, not to task creation. */
const isCommand = (text: string) => text.trimStart().startsWith("/");

/** The coach new items are assigned to; its colour marks the line. */
export interface ActiveCoach {
  id: number;
  color: string;
}

export function QuickAdd({ ready, coach = null }: { ready: boolean; coach?: ActiveCoach | null }) {
  const { t } = useTranslation("common");
  const { createTodo } = useTodoActions();
  const createLogItem = useCreateLogItem();
  const { online } = useSyncStatus();
  const narrow = useNarrowScreen();
  const preferences = readPreferences(useCurrentUser().data?.preferences);
  useIdentifierWarmUp(ready);
  const inputRef = useRef<HTMLInputElement>(null);
  const [text, setText] = useState("");
  const [options, setOptions] = useState<LineOptions>(() => initialOptions(localDayOf(new Date())));
  const [busy, setBusy] = useState(false);
  // Where the caret goes once a button's edit of the text has rendered.
  const pendingCaret = useRef<number | null>(null);

  const hasText = text.trim() !== "";
  const canSubmit = hasText && !isCommand(text) && !busy;

  // The line takes the focus once the list has loaded, and again after each create.
  useEffect(() => {
    if (ready && !busy) inputRef.current?.focus();
  }, [ready, busy]);

  const changeText = (value: string) => {
    setOptions((current) => afterTyping(text, value, current));
    setText(value);
  };
  const typeahead = useEntryTypeahead({ text, setText: changeText, field: inputRef });
  const { track } = typeahead;

  useLayoutEffect(() => {
    const caret = pendingCaret.current;
    if (caret === null || !inputRef.current) return;
    pendingCaret.current = null;
    inputRef.current.focus();
    inputRef.current.setSelectionRange(caret, caret);
    // An inserted "#" or "@" opens its menu at once.
    track(inputRef.current);
  }, [text, track]);

  const editText = (value: string, caret: number) => {
    pendingCaret.current = caret;
    changeText(value);
  };

  const insert = (character: "#" | "@") => {
    const input = inputRef.current;
    const next = insertAtCaret(
      text,
      input?.selectionStart ?? null,
      input?.selectionEnd ?? null,
      character,
    );
    editText(next.text, next.caret);
  };

  const clear = () => {
    setText("");
    setOptions(afterClear);
    inputRef.current?.focus();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const arrow = event.key === "ArrowLeft" || event.key === "ArrowRight";
    if (!arrow || !event.ctrlKey || !event.shiftKey || !canSubmit) return;
    event.preventDefault();
    setOptions((current) => toggledMode(text, current, localDayOf(new Date())));
  };

  const submitTodo = async (typed: string, chosen: LineOptions, people: Person[]) => {
    const restore = () => {
      // Nothing typed is lost: the line was disabled meanwhile, so the text, options and picked
      // people come back.
      setText(typed);
      setOptions(chosen);
      typeahead.restorePicked(people);
    };
    // A private task's text stays on the device: it is not sent to the service to find dates.
    const parseOnline = online && chosen.privacy !== "private";
    let prepared;
    // The device may say online while the service cannot be reached: a parse whose request failed
    // is owed like one made offline.
    let unreachable = false;
    try {
      prepared = await prepareTodo(
        {
          text: typed,
          online: parseOnline,
          chosenDueDate: chosen.dueDate,
          picked: people,
          privacy: chosen.privacy,
        },
        async (value) => {
          const parsed = await parseEntry(value, entryParseDeps(apiRequest));
          unreachable = parsed.requestFailed;
          return parsed;
        },
      );
    } catch (error) {
      console.error("Parsing a new task failed", error);
      toast.error(t(...ENTRY_MESSAGES.parseError));
      setBusy(false);
      restore();
      return;
    }
    if (!prepared) {
      setBusy(false);
      restore();
      return;
    }
    // A chosen due date is final: nothing is owed a parse then.
    const owesParse =
      (prepared.owesParse || (unreachable && !chosen.dueDate)) && chosen.privacy !== "private";
    const created = await createTodo(typed, chosen.privacy, {
      entry: {
        fields: prepared.fields,
        mentions: prepared.mentions,
        icon: chosen.icon,
        coach_id: coach?.id ?? null,
        duration_minutes: durationMinutes(chosen.estimate),
      },
      onStored: owesParse ? (id) => deferredParses.owe(id, typed) : undefined,
    });
    setBusy(false);
    if (created && owesParse) toast(t(...ENTRY_MESSAGES.parseDeferred));
    if (created && prepared.unresolvedMention) toast(t(...ENTRY_MESSAGES.mentionsUnresolved));
    if (!created) restore();
  };

  const submitLog = async (typed: string, chosen: LineOptions) => {
    const minutes = chosen.logTime.trim() === "" ? null : clockMinutes(chosen.logTime);
    if (minutes === null && chosen.logTime.trim() !== "") {
      // Nothing is lost: the line keeps the text and the options until the time reads HH:MM.
      setText(typed);
      setOptions(chosen);
      setBusy(false);
      toast.error(t("tasks.line.badTime", "Enter the time as HH:MM"));
      return;
    }
    try {
      await createLogItem({
        title: typed.trim(),
        logged_date: chosen.logDate || null,
        logged_time: minutes === null ? null : `${clockText(minutes)}:00`,
        duration_minutes: durationMinutes(chosen.timeSpent),
        coach_id: coach?.id ?? null,
        privacy: chosen.privacy,
        hashtags: hashtagNames(typed),
      });
    } catch (error) {
      console.error("Creating a log item failed", error);
      setText(typed);
      setOptions(chosen);
      setBusy(false);
      toast.error(t("tasks.line.logFailed", "Failed to create log entry"));
      return;
    }
    setOptions((current) => afterLogSubmit(current, localDayOf(new Date()), new Date()));
    setBusy(false);
    toast.success(t("tasks.line.logged", "Log entry created"));
  };

  const submit = async (event: FormEvent<HTMLFormElement>) => {
    // The passphrase dialog is portalled out of this form, but React still bubbles its submit here.
    if (event.target !== event.currentTarget) return;
    event.preventDefault();
    if (!canSubmit) return;
    const typed = text;
    const chosen = options;
    const people = typeahead.picked;
    setText("");
    setBusy(true);
    if (chosen.mode === "log") {
      setOptions({ ...chosen, icon: null });
      await submitLog(typed, chosen);
    } else {
      setOptions(afterTodoSubmit(chosen));
      await submitTodo(typed, chosen, people);
    }
  };

  const style = coach ? ({ "--line-accent": coach.color } as CSSProperties) : undefined;

  return (
    <form
      className="quick-add"
      onSubmit={submit}
      data-busy={busy ? "true" : undefined}
      data-mode={options.mode}
      data-coach={coach ? "true" : undefined}
      style={style}
    >
      <div className="quick-add-line">
        <IconPicker
          icon={options.icon}
          onChange={(icon) => setOptions((current) => ({ ...current, icon }))}
          disabled={busy}
        />
        <input
          ref={inputRef}
          className="quick-add-input"
          type="text"
          value={text}
          spellCheck
          autoComplete="off"
          disabled={busy}
          placeholder={
            narrow
              ? t("tasks.enterPlaceholderShort", "New todo...")
              : t("tasks.enterPlaceholder", "New todo... or filter by tag")
          }
          {...typeahead.inputProps}
          onChange={(event) => {
            changeText(event.target.value);
            typeahead.track(event.target);
          }}
          onKeyDown={(event) => {
            // An open menu takes its keys first.
            typeahead.inputProps.onKeyDown(event);
            if (!event.defaultPrevented) onKeyDown(event);
          }}
        />
        {busy ? (
          <span
            className="quick-add-spinner"
            role="status"
            aria-label={t("loading", "Loading...")}
          />
        ) : (
          <>
            <LineButtons
              showHashtag={preferences.show_hashtag_button}
              showMention={preferences.show_mention_button}
              canClear={text !== ""}
              onInsert={insert}
              onSearch={() => editText(SEARCH_COMMAND, SEARCH_COMMAND.length)}
              onClear={clear}
            />
            <button
              type="submit"
              className="quick-add-submit"
              disabled={!canSubmit}
              aria-label={t("tasks.addTodo", "Add todo")}
            >
              <svg viewBox="0 0 24 24" aria-hidden="true">
                <path d="M12 5v14M5 12h14" />
              </svg>
            </button>
          </>
        )}
      </div>
      <TypeaheadMenu menu={typeahead.menu} />
      {hasText && !isCommand(text) && (
        <EntryOptions
          options={options}
          onChange={setOptions}
          weekStartsOn={preferences.week_start_day === "sunday" ? 0 : 1}
          narrow={narrow}
        />
      )}
    </form>
  );
}
