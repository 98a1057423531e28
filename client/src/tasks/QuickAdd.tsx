// The quick-add line: type a task, choose its privacy once there is text, press Enter.

import { useEffect, useRef, useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { PrivacyToggle } from "../components/encryption/PrivacyToggle";
import type { Privacy } from "@quorvel/domain";
import { toast } from "sonner";
import { apiRequest } from "../lib/api";
import { useSyncStatus } from "../offline/sync-runner/sync-status";
import { deferredParses } from "./deferred-parses";
import { ENTRY_MESSAGES, entryParseDeps, parseEntry, prepareTodo } from "./entry";
import { TypeaheadMenu } from "./TypeaheadMenu";
import { useEntryTypeahead } from "./use-entry-typeahead";
import { useNarrowScreen } from "./use-narrow-screen";
import { useTodoActions } from "./use-todo-actions";

/** Slash commands belong to the tag tools, not to task creation. */
const isCommand = (text: string) => text.trimStart().startsWith("/");

export function QuickAdd({ ready }: { ready: boolean }) {
  const { t } = useTranslation("common");
  const { createTodo } = useTodoActions();
  const { online } = useSyncStatus();
  const narrow = useNarrowScreen();
  const inputRef = useRef<HTMLInputElement>(null);
  const [text, setText] = useState("");
  const [privacy, setPrivacy] = useState<Privacy>("normal");
  const [busy, setBusy] = useState(false);

  const hasText = text.trim() !== "";
  const canSubmit = hasText && !isCommand(text) && !busy;

  // The line takes the focus once the list has loaded, and again after each create.
  useEffect(() => {
    if (ready && !busy) inputRef.current?.focus();
  }, [ready, busy]);

  const changeText = (value: string) => {
    setText(value);
    if (value.trim() === "") setPrivacy("normal");
  };
  const typeahead = useEntryTypeahead({ text, setText: changeText, field: inputRef });

  const submit = async (event: FormEvent<HTMLFormElement>) => {
    // The passphrase dialog is portalled out of this form, but React still bubbles its submit here.
    if (event.target !== event.currentTarget) return;
    event.preventDefault();
    if (!canSubmit) return;
    const typed = text;
    const chosen = privacy;
    const people = typeahead.picked;
    setText("");
    setPrivacy("normal");
    setBusy(true);
    const restore = () => {
      // Nothing typed is lost: the line was disabled meanwhile, so the text and privacy come back.
      setText(typed);
      setPrivacy(chosen);
      typeahead.restorePicked(people);
    };
    // A private task's text stays on the device: it is not sent to the service to find dates.
    const parseOnline = online && chosen !== "private";
    let prepared;
    // The device may say online while the service cannot be reached: a parse whose request failed
    // is owed like one made offline.
    let unreachable = false;
    try {
      prepared = await prepareTodo(
        { text: typed, online: parseOnline, chosenDueDate: null, picked: people, privacy: chosen },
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
    const owesParse = (prepared.owesParse || unreachable) && chosen !== "private";
    const created = await createTodo(typed, chosen, {
      entry: { fields: prepared.fields, mentions: prepared.mentions },
      onStored: owesParse ? (id) => deferredParses.owe(id, typed) : undefined,
    });
    setBusy(false);
    if (created && owesParse) toast(t(...ENTRY_MESSAGES.parseDeferred));
    if (created && prepared.unresolvedMention) toast(t(...ENTRY_MESSAGES.mentionsUnresolved));
    if (!created) restore();
  };

  return (
    <form className="quick-add" onSubmit={submit} data-busy={busy ? "true" : undefined}>
      <div className="quick-add-line">
        <svg className="quick-add-icon" viewBox="0 0 24 24" aria-hidden="true">
          <circle cx="12" cy="12" r="8" />
        </svg>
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
        />
        {busy ? (
          <span
            className="quick-add-spinner"
            role="status"
            aria-label={t("loading", "Loading...")}
          />
        ) : (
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
        )}
      </div>
      <TypeaheadMenu menu={typeahead.menu} />
      {hasText && !isCommand(text) && (
        <div className="quick-add-options">
          <PrivacyToggle value={privacy} onChange={setPrivacy} />
        </div>
      )}
    </form>
  );
}
