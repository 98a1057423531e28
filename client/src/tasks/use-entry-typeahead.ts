// The quick-add line's suggestion menus: which one is open at the caret, its entries and highlight,
// the keys that work it, taking an entry, the people picked as mentions, and title-chip clicks
// that insert their markup at the caret.

import type { TodoLists } from "@quorvel/domain";
import { useQueryClient } from "@tanstack/react-query";
import {
  useCallback,
  useEffect,
  useId,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type RefObject,
  type SyntheticEvent,
} from "react";
import { useHashtagSuggestions, useShareableFriends } from "../offline/sync-runner";
import { DEFAULT_HASHTAG_COLOR } from "../offline/normalize";
import { chipMarkup, onChipClick } from "./chip-clicks";
import {
  insertAtCaret,
  isCommandText,
  keepPicked,
  moveHighlight,
  openMenu,
  suggestCommandPeople,
  suggestHashtags,
  suggestPeople,
  takeHashtag,
  takePerson,
  type Edit,
  type OpenMenu,
  type Person,
} from "./entry";
import { TODOS_KEY } from "./query-keys";

export interface MenuEntry {
  id: string;
  kind: "hashtag" | "mention";
  label: string;
  /** A hashtag's colour. */
  color?: string;
}

export interface TypeaheadMenuState {
  listId: string;
  kind: "hashtag" | "mention";
  entries: MenuEntry[];
  highlight: number;
  /** Where the menu hangs: under the caret of this field. */
  field: RefObject<HTMLInputElement | null>;
  caret: number;
  take: (index: number) => void;
}

interface Tag {
  name: string;
  color: string;
}

const tagsOf = (data: { hashtags?: unknown } | undefined): Tag[] =>
  (Array.isArray(data?.hashtags) ? (data.hashtags as { name?: unknown; color?: unknown }[]) : [])
    .filter((tag) => typeof tag?.name === "string" && tag.name !== "")
    .map((tag) => ({
      name: String(tag.name),
      color: typeof tag.color === "string" ? tag.color : DEFAULT_HASHTAG_COLOR,
    }));

const peopleOf = (data: { friends?: unknown } | undefined): Person[] =>
  (Array.isArray(data?.friends) ? (data.friends as Partial<Person>[]) : []).filter(
    (friend): friend is Person =>
      typeof friend?.id === "number" && typeof friend.display_name === "string",
  );

/** Everyone mentioned on the loaded tasks, for the "/user:" parameter. */
function mentionedOn(lists: TodoLists | undefined): Person[] {
  if (!lists) return [];
  return [...lists.active, ...lists.completed].flatMap((todo) =>
    Array.isArray(todo.mentions) ? peopleOf({ friends: todo.mentions }) : [],
  );
}

const menuKey = (menu: OpenMenu | null) =>
  menu ? `${menu.kind}:${menu.command ?? ""}:${menu.at}:${menu.query}` : "";

export function useEntryTypeahead({
  text,
  setText,
  field,
}: {
  text: string;
  /** Changes the line's text as typing would. */
  setText: (value: string) => void;
  field: RefObject<HTMLInputElement | null>;
}) {
  const listId = useId();
  const queryClient = useQueryClient();
  const hashtags = useHashtagSuggestions();
  const friends = useShareableFriends();
  const [caret, setCaret] = useState(0);
  const [focused, setFocused] = useState(false);
  const [closedAt, setClosedAt] = useState<{ text: string; caret: number } | null>(null);
  const [highlight, setHighlight] = useState({ key: "", index: -1 });
  const [picked, setPicked] = useState<Person[]>([]);
  const pendingCaret = useRef<number | null>(null);

  // A picked person is dropped as soon as the text no longer holds their mention (adjusted while
  // rendering, so no render ever sees a person the text has lost).
  const [pickedFor, setPickedFor] = useState(text);
  if (pickedFor !== text) {
    setPickedFor(text);
    const kept = keepPicked(picked, text);
    if (kept.length !== picked.length) setPicked(kept);
  }
  const livePicked = useMemo(() => keepPicked(picked, text), [picked, text]);

  const closed = closedAt !== null && closedAt.text === text && closedAt.caret === caret;
  const menu = useMemo(
    () => (focused && !closed ? openMenu(text, caret) : null),
    [focused, closed, text, caret],
  );

  const suggestions = useMemo((): (Tag | Person)[] => {
    if (!menu) return [];
    if (menu.kind === "hashtag") return suggestHashtags(tagsOf(hashtags.data), menu.query);
    const people = peopleOf(friends.data);
    if (menu.command === "user") {
      const lists = queryClient.getQueryData<TodoLists>(TODOS_KEY);
      return suggestCommandPeople(people, mentionedOn(lists), menu.query);
    }
    return suggestPeople(
      people,
      menu.query,
      livePicked.map((person) => person.id),
    );
  }, [menu, hashtags.data, friends.data, livePicked, queryClient]);

  const key = menuKey(menu);
  const index = highlight.key === key ? highlight.index : -1;
  const open = menu !== null && suggestions.length > 0;

  // After taking an entry or inserting a chip, the caret goes right after what was inserted.
  useLayoutEffect(() => {
    const input = field.current;
    const at = pendingCaret.current;
    if (!input || at === null || input.value !== text) return;
    pendingCaret.current = null;
    input.focus();
    input.setSelectionRange(at, at);
    setCaret(at);
  }, [text, field]);

  const apply = useCallback(
    (edit: Edit) => {
      pendingCaret.current = edit.caret;
      setText(edit.text);
    },
    [setText],
  );

  const take = useCallback(
    (entryIndex: number) => {
      const entry = suggestions[entryIndex];
      if (!menu || !entry) return;
      if ("id" in entry) {
        apply(takePerson(text, caret, menu, entry));
        if (menu.command === null) setPicked((current) => [...current, entry]);
      } else {
        apply(takeHashtag(text, caret, menu, entry.name));
      }
    },
    [suggestions, menu, text, caret, apply],
  );

  // A title chip clicked while the line holds text (not a command) goes in at the caret.
  const latest = useRef({ text, apply });
  useEffect(() => {
    latest.current = { text, apply };
  });
  useEffect(
    () =>
      onChipClick((chip) => {
        const { text: current, apply: insert } = latest.current;
        const input = field.current;
        if (!input || input.disabled || current.trim() === "" || isCommandText(current)) {
          return false;
        }
        insert(insertAtCaret(current, input.selectionStart ?? current.length, chipMarkup(chip)));
        return true;
      }),
    [field],
  );

  const track = (target: HTMLInputElement) =>
    setCaret(target.selectionStart ?? target.value.length);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (!open || event.nativeEvent.isComposing) return;
    const step = event.key === "ArrowDown" ? 1 : event.key === "ArrowUp" ? -1 : 0;
    if (step !== 0) {
      event.preventDefault();
      setHighlight({ key, index: moveHighlight(index, suggestions.length, step) });
    } else if (event.key === "Enter") {
      // The menu takes the Enter: the form is not submitted.
      event.preventDefault();
      take(index >= 0 ? index : 0);
    } else if (event.key === "Escape") {
      event.preventDefault();
      setClosedAt({ text, caret });
    }
  };

  const optionId = (entryIndex: number) => `${listId}-option-${entryIndex}`;
  const entries: MenuEntry[] = suggestions.map((entry, entryIndex) =>
    "id" in entry
      ? { id: optionId(entryIndex), kind: "mention", label: entry.display_name }
      : { id: optionId(entryIndex), kind: "hashtag", label: entry.name, color: entry.color },
  );

  return {
    /** The picked people the text still mentions. */
    picked: livePicked,
    /** Puts back the people picked for a text that comes back after a failed create. */
    restorePicked: setPicked,
    /** Call from the field's change handler, after the new text is set. */
    track,
    /** The combobox attributes and the handlers of the field. */
    inputProps: {
      role: "combobox" as const,
      "aria-autocomplete": "list" as const,
      "aria-expanded": open,
      "aria-controls": open ? listId : undefined,
      "aria-activedescendant": open && index >= 0 ? optionId(index) : undefined,
      onSelect: (event: SyntheticEvent<HTMLInputElement>) => track(event.currentTarget),
      onKeyDown,
      onFocus: () => setFocused(true),
      onBlur: () => setFocused(false),
    },
    menu: open
      ? ({
          listId,
          kind: menu.kind,
          entries,
          highlight: index,
          field,
          caret,
          take,
        } satisfies TypeaheadMenuState)
      : null,
  };
}
