// The title editor of the task details dialog: one line of rich text whose hashtags and mentions
// are atomic chips, with the quick add's suggestion menus at the caret.
//
// Usage (the dialog that hosts it):
//
//   <TitleEditor
//     title={todo.title}
//     hashtags={todo.hashtags ?? []}          // the task's {name, color}: the chips' colours
//     mentions={todo.mentions ?? []}          // the task's {id, display_name}: its mention chips
//     friends={shareableFriends}              // people the mention menu offers
//     hashtagSuggestions={allHashtags}        // tags the hashtag menu offers
//     readOnly={!canEdit}
//     onSave={(saved) => addToPending(titlePatch({ title: todo.title, mentionIds }, saved))}
//     onCancel={() => {}}                     // Escape: the text is already back to the last save
//   />
//
// A log entry's title names no people (withMentions={false}): "@" is plain text there, only
// hashtags are offered, and the mention props may be left out.
//
// Enter (with no menu open) and leaving the editor save; a title with an unresolved mention is
// refused with a toast and not handed over. Escape is consumed here (the dialog does not also see
// it): it puts back the last saved title and calls onCancel.

import type { Hashtag, Mention } from "@quorvel/domain";
import Document from "@tiptap/extension-document";
import Paragraph from "@tiptap/extension-paragraph";
import Text from "@tiptap/extension-text";
import { UndoRedo } from "@tiptap/extensions";
import type { EditorView } from "@tiptap/pm/view";
import { EditorContent, useEditor, useEditorState, type Editor } from "@tiptap/react";
import { useEffect, useId, useLayoutEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { DEFAULT_HASHTAG_COLOR } from "../offline/normalize";
import { hasUnresolvedMention } from "../tasks/entry/mentions";
import { ENTRY_MESSAGES } from "../tasks/entry/messages";
import { HashtagChip, MentionChip } from "./chip-nodes";
import { caretOffset, chipHashtags, paragraphText, TEXT_START } from "./editor-text";
import { editorMenu, menuKey, menuPlace, menuSize, type EditorMenu } from "./editor-menu";
import { optionId, SuggestionMenu, type MenuEntry } from "./SuggestionMenu";
import { TitleBehaviour } from "./title-behaviour";
import { HASHTAG_CHIP, MENTION_CHIP, serialiseTitle, titleContent } from "./title-content";
import type { TitleSave } from "./title-patch";
import "./title-editor.css";

export interface TitleEditorProps {
  title: string;
  hashtags: readonly Hashtag[];
  /** Whether "@" and a name mention a person (tasks); true by default. */
  withMentions?: boolean;
  mentions?: readonly Mention[];
  friends?: readonly Mention[];
  hashtagSuggestions: readonly Hashtag[];
  readOnly?: boolean;
  /** The accessible name; "Title" by default. */
  label?: string;
  onSave: (saved: TitleSave) => void;
  onCancel?: () => void;
}

/** How long a save on leaving waits when a menu was open and the focus went nowhere: a click on
 * the menu comes back to the editor within that time. */
const MENU_BLUR_WAIT_MS = 100;

/** The task's tag colours, read by the chips as they are drawn; replaced when the task's tags
 * change. */
class TagColours {
  constructor(private tags: readonly Hashtag[]) {}
  replace(tags: readonly Hashtag[]) {
    this.tags = tags;
  }
  of(name: string): string {
    return this.tags.find((tag) => tag.name.toLowerCase() === name)?.color ?? DEFAULT_HASHTAG_COLOR;
  }
}

interface Handlers {
  keyDown: (view: EditorView, event: KeyboardEvent) => boolean;
  blur: (event: FocusEvent) => void;
}
const isBlank = (char: string | undefined) => char !== undefined && /\s/u.test(char);

interface MenuUi {
  /** The menu (place and query) the highlight belongs to. */
  key: string;
  highlight: number;
  /** The place of a menu closed with Escape. */
  dismissed: string;
}

const NO_PEOPLE: readonly Mention[] = [];

export function TitleEditor(given: TitleEditorProps) {
  // Without mentions no chip stands for a person and the menu offers nobody.
  const withMentions = given.withMentions ?? true;
  const props = {
    ...given,
    mentions: (withMentions && given.mentions) || NO_PEOPLE,
    friends: (withMentions && given.friends) || NO_PEOPLE,
  };
  const { title, mentions, readOnly = false } = props;
  const { t } = useTranslation();
  const menuId = useId();
  const latest = useRef(props);
  const lastSaved = useRef({ title, mentions });
  const [ui, setUi] = useState<MenuUi>({ key: "", highlight: 0, dismissed: "" });
  const uiRef = useRef(ui);
  const blurTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  // The keyboard and focus handlers are bound once, when the editor is made; they call these.
  const handlers = useRef<Handlers>({ keyDown: () => false, blur: () => {} });
  const [colours] = useState(() => new TagColours(props.hashtags));

  const editor = useEditor({
    extensions: [
      Document.extend({ content: "paragraph" }),
      Paragraph,
      Text,
      UndoRedo,
      HashtagChip.configure({ colorOf: (name) => colours.of(name) }),
      MentionChip,
      TitleBehaviour,
    ],
    content: titleContent(title, mentions),
    editable: !readOnly,
    editorProps: {
      attributes: {
        class: "title-editor-line",
        role: "combobox",
        "aria-autocomplete": "list",
        "aria-haspopup": "listbox",
        spellcheck: "true",
      },
      handleKeyDown: (view, event) => handlers.current.keyDown(view, event),
    },
    onBlur: ({ event }) => handlers.current.blur(event),
  });

  const state = useEditorState({
    editor,
    selector: ({ editor: current }) =>
      current
        ? { text: paragraphText(current.state), caret: caretOffset(current.state) }
        : { text: "", caret: null },
  });
  const focused = useEditorState({ editor, selector: ({ editor: e }) => e?.isFocused ?? false });
  const found =
    focused && !readOnly
      ? editorMenu(state.text, state.caret, props.hashtagSuggestions, props.friends)
      : null;
  const menu = found && menuPlace(found) !== ui.dismissed ? found : null;
  const highlight = menu && ui.key === menuKey(menu) ? ui.highlight : 0;

  useLayoutEffect(() => {
    latest.current = props;
    uiRef.current = ui;
  });

  /** The menu as the editor's current state has it (handlers may run before a render), closed
   * or not. */
  const offeredMenu = (current: Editor): EditorMenu | null => {
    const { hashtagSuggestions, friends } = latest.current;
    const text = paragraphText(current.state);
    return editorMenu(text, caretOffset(current.state), hashtagSuggestions, friends);
  };
  const currentMenu = (current: Editor): EditorMenu | null => {
    const open = offeredMenu(current);
    return open && menuPlace(open) !== uiRef.current.dismissed ? open : null;
  };

  const take = (current: Editor, open: EditorMenu, index: number) => {
    const chip =
      open.kind === "hashtag"
        ? { type: HASHTAG_CHIP, attrs: { name: open.tags[index]?.name.toLowerCase() } }
        : {
            type: MENTION_CHIP,
            attrs: { id: open.people[index]?.id, name: open.people[index]?.display_name },
          };
    if (!chip.attrs.name) return;
    const blankFollows = isBlank(paragraphText(current.state)[open.caret]);
    const range = { from: TEXT_START + open.at, to: TEXT_START + open.caret };
    current
      .chain()
      .focus()
      .insertContentAt(range, blankFollows ? [chip] : [chip, { type: "text", text: " " }])
      .run();
  };

  const save = (current: Editor): boolean => {
    if (latest.current.readOnly) return false;
    const chipped = chipHashtags(current.state, true);
    if (chipped) current.view.dispatch(chipped);
    const saved = serialiseTitle(current.getJSON());
    if (
      latest.current.withMentions !== false &&
      hasUnresolvedMention(saved.title, saved.mentionNames)
    ) {
      toast.error(t(...ENTRY_MESSAGES.mentionsUnresolved));
      return false;
    }
    const people = saved.mentionIds.map((id, i) => ({ id, display_name: saved.mentionNames[i] }));
    lastSaved.current = { title: saved.title, mentions: people as Mention[] };
    latest.current.onSave(saved);
    return true;
  };

  /** Back to the last saved title, the caret where it was (or at the end when that is gone). */
  const restore = (current: Editor) => {
    const caret = current.state.selection.head;
    current.commands.setContent(titleContent(lastSaved.current.title, lastSaved.current.mentions), {
      emitUpdate: false,
    });
    current.commands.setTextSelection(Math.min(caret, current.state.doc.content.size - 1));
  };

  const deleteChipBeside = (view: EditorView, forward: boolean): boolean => {
    const { selection } = view.state;
    if (!selection.empty) return false;
    const node = forward ? selection.$head.nodeAfter : selection.$head.nodeBefore;
    if (!node || !(node.type.name === HASHTAG_CHIP || node.type.name === MENTION_CHIP)) {
      return false;
    }
    const from = forward ? selection.head : selection.head - node.nodeSize;
    view.dispatch(view.state.tr.delete(from, from + node.nodeSize));
    return true;
  };

  useLayoutEffect(() => {
    handlers.current.keyDown = (view, event) => {
      if (!editor || event.isComposing) return false;
      // A menu closed with Escape stays closed while its query goes on; once its sign is gone, a
      // new one opens again.
      const offered = offeredMenu(editor);
      const { dismissed } = uiRef.current;
      if (dismissed && (!offered || menuPlace(offered) !== dismissed)) {
        uiRef.current = { ...uiRef.current, dismissed: "" };
        setUi((ui) => ({ ...ui, dismissed: "" }));
      }
      const open = currentMenu(editor);
      if (open) {
        const size = menuSize(open);
        const at = uiRef.current.key === menuKey(open) ? uiRef.current.highlight : 0;
        const move = (highlight: number) =>
          setUi((ui) => ({ ...ui, key: menuKey(open), highlight: (highlight + size) % size }));
        if (event.key === "ArrowDown") move(at + 1);
        else if (event.key === "ArrowUp") move(at - 1);
        else if (event.key === "Enter" || (event.key === "Tab" && !event.shiftKey)) {
          take(editor, open, at);
        } else if (event.key === "Escape") {
          setUi((ui) => ({ ...ui, dismissed: menuPlace(open) }));
        } else return false;
        event.stopPropagation();
        return true;
      }
      if (event.key === "Enter") {
        save(editor);
        return true;
      }
      if (event.key === "Escape") {
        event.stopPropagation();
        restore(editor);
        latest.current.onCancel?.();
        return true;
      }
      if (event.key === "Backspace") return deleteChipBeside(view, false);
      if (event.key === "Delete") return deleteChipBeside(view, true);
      return false;
    };
    handlers.current.blur = (event) => {
      if (!editor || latest.current.readOnly) return;
      clearTimeout(blurTimer.current);
      const menuWasOpen = currentMenu(editor) !== null;
      if (menuWasOpen && !event.relatedTarget) {
        blurTimer.current = setTimeout(() => {
          if (!editor.isDestroyed && !editor.isFocused) save(editor);
        }, MENU_BLUR_WAIT_MS);
      } else save(editor);
    };
  });

  useEffect(() => () => clearTimeout(blurTimer.current), []);

  // A title changed from elsewhere (a save coming back, the other person's change) is shown unless
  // the user is typing; it is the new value that Escape returns to either way.
  const mentionsKey = JSON.stringify(mentions.map((m) => [m.id, m.display_name]));
  const coloursKey = JSON.stringify(props.hashtags.map((tag) => [tag.name, tag.color]));
  useEffect(() => {
    const people = latest.current.mentions;
    colours.replace(latest.current.hashtags);
    lastSaved.current = { title, mentions: people };
    if (editor && !editor.isDestroyed && !editor.isFocused) {
      editor.commands.setContent(titleContent(title, people), { emitUpdate: false });
    }
  }, [editor, colours, title, mentionsKey, coloursKey]);

  useEffect(() => {
    editor?.setEditable(!readOnly, false);
  }, [editor, readOnly]);

  // The combobox's state, kept on the editable element itself.
  const label = props.label ?? t("tasks.titleEditor.label", "Title");
  const active = menu ? optionId(menuId, highlight) : null;
  useEffect(() => {
    const dom = editor?.view.dom;
    if (!dom) return;
    const set = (name: string, value: string | null) =>
      value === null ? dom.removeAttribute(name) : dom.setAttribute(name, value);
    set("aria-label", label);
    set("aria-expanded", String(menu !== null));
    set("aria-controls", menu ? menuId : null);
    set("aria-activedescendant", active);
    set("aria-readonly", readOnly ? "true" : null);
  }, [editor, label, menu, menuId, active, readOnly]);

  const entries: MenuEntry[] = !menu
    ? []
    : menu.kind === "hashtag"
      ? menu.tags.map((tag) => ({ key: tag.name, label: `#${tag.name}`, color: tag.color }))
      : menu.people.map((p) => ({ key: String(p.id), label: p.display_name }));
  const anchor = menu && editor ? caretCoords(editor, TEXT_START + menu.caret) : null;

  return (
    <div className="title-editor">
      <EditorContent editor={editor} />
      {menu && editor && (
        <SuggestionMenu
          id={menuId}
          label={
            menu.kind === "hashtag"
              ? t("tasks.titleEditor.hashtagSuggestions", "Hashtag suggestions")
              : t("tasks.titleEditor.mentionSuggestions", "People to mention")
          }
          entries={entries}
          highlight={highlight}
          anchor={anchor}
          onTake={(index) => take(editor, menu, index)}
        />
      )}
    </div>
  );
}

/** The caret's place relative to the editor's box (a dialog may move or transform the page
 * around it); null where the layout cannot tell. */
function caretCoords(editor: Editor, pos: number): { left: number; bottom: number } | null {
  try {
    const caret = editor.view.coordsAtPos(pos);
    const box = editor.view.dom.closest(".title-editor")?.getBoundingClientRect();
    return { left: caret.left - (box?.left ?? 0), bottom: caret.bottom - (box?.top ?? 0) };
  } catch {
    return null;
  }
}
