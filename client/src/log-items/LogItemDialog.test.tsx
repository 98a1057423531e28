// @vitest-environment happy-dom
// The log item dialog's save and delete as a person uses them, on the real local store: what
// reaches the store and the outbox, what a field that cannot be read does, and the confirmation.

import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import type { LogItem } from "@quorvel/domain";
import type { Editor } from "@tiptap/react";
import i18n from "i18next";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { testPlatform } from "../platform/index.testing";
import {
  createOfflineLogItem,
  deleteOfflineLogItem,
  readOfflineLogItemsForDate,
  timezoneFields,
  updateOfflineLogItem,
} from "../offline";
import { readQueuedOperations } from "../offline/push";
import { EncryptionContext, type EncryptionState } from "../offline/encryption/encryption-context";
import { deleteLogItem, updateLogItem, type LogItemChangeDeps } from "./change-log-item";
import { LogItemDialog } from "./LogItemDialog";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const USER = 7;
const DAY = "2026-06-03";
const LOCKED: EncryptionState = {
  key: null,
  salt: null,
  hasKey: false,
  hasServerKey: false,
  serverKeyCheck: null,
  serverSalt: null,
  setKey: () => undefined,
  clearKey: () => undefined,
  isLoading: false,
};
const deps: LogItemChangeDeps = {
  updateLogItem: updateOfflineLogItem,
  deleteLogItem: deleteOfflineLogItem,
  timezoneFields,
  request: () => Promise.reject(new Error("the service is not asked here")),
};

let root: Root | null = null;
let item: LogItem;
const onClose = vi.fn();

beforeAll(async () => {
  await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
});

beforeEach(async () => {
  testPlatform.useIndexedDb();
  // The suggestion lists stay with what the device holds.
  testPlatform.reportNetworkFrom(() => false);
  onClose.mockReset();
  item = (
    await createOfflineLogItem(USER, {
      title: "Run",
      logged_date: DAY,
      logged_time: "07:30:00",
      duration_minutes: 20,
      privacy: "normal",
    })
  ).log_item;
});

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
});

/** Shows the dialog; the answer shows it again with the item gone from the screen's list. */
async function render() {
  const queryClient = new QueryClient();
  const container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  const show = (vanished: boolean) =>
    root?.render(
      <QueryClientProvider client={queryClient}>
        <EncryptionContext.Provider value={LOCKED}>
          <LogItemDialog
            item={item}
            vanished={vanished}
            hasKey={false}
            coaches={[{ id: 4, name: "Runner", color: "#aa3300" }]}
            weekStartsOn={1}
            onClose={onClose}
            onSave={(changes) =>
              updateLogItem(queryClient, deps, {
                userId: USER,
                id: item.id,
                changes,
                session: LOCKED,
              })
            }
            onDelete={() => deleteLogItem(queryClient, deps, { userId: USER, id: item.id })}
          />
        </EncryptionContext.Provider>
      </QueryClientProvider>,
    );
  act(() => show(false));
  // The title's hashtag suggestions are read from the device's store first.
  await until(() => queryClient.isFetching() === 0, "the suggestions to be read");
  return { vanish: () => act(() => show(true)) };
}

const button = (name: string, within: ParentNode = document) => {
  const found = [...within.querySelectorAll("button")].find(
    (b) => b.getAttribute("aria-label") === name || b.textContent === name,
  );
  if (!found) throw new Error(`no button "${name}" in: ${document.body.textContent}`);
  return found;
};
const field = (id: string) => {
  const label = [...document.querySelectorAll("label")].find((l) => l.textContent === id);
  const input = label && document.getElementById(label.htmlFor);
  if (!(input instanceof HTMLInputElement)) throw new Error(`no field "${id}"`);
  return input;
};
function type(input: HTMLInputElement, value: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set;
  act(() => {
    setter?.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}
const click = (element: HTMLElement) => act(() => element.click());

async function until(condition: () => boolean, what: string) {
  for (let attempt = 0; attempt < 200; attempt += 1) {
    if (condition()) return;
    await act(() => new Promise((resolve) => setTimeout(resolve, 10)));
  }
  throw new Error(`timed out waiting for ${what}: ${document.body.textContent}`);
}

const stored = async () => (await readOfflineLogItemsForDate(USER, DAY)).log_items;
const queuedPatches = async () =>
  (await readQueuedOperations(USER)).slice(1).map((entry) => entry.patch);

describe("saving the log item dialog", () => {
  it("refuses a time of 25:99 with a clear error, keeps what was typed, then saves only the changes", async () => {
    await render();
    click(button("Increase time spent"));
    expect(field("Time spent").value).toBe("30");
    type(field("Time"), "25:99");
    click(button("Save"));

    const error = document.querySelector('[role="alert"]');
    expect(error?.textContent).toBe("The time must be a time of day (HH:MM).");
    expect(field("Time").getAttribute("aria-invalid")).toBe("true");
    expect(field("Time").getAttribute("aria-describedby")).toBe(error?.id);
    expect(field("Time").value).toBe("25:99");
    expect(field("Time spent").value).toBe("30");
    expect(onClose).not.toHaveBeenCalled();
    expect(await queuedPatches()).toEqual([]);

    type(field("Time"), "08:45");
    click(button("Runner"));
    click(button("Save"));
    await until(() => onClose.mock.calls.length > 0, "the dialog to close");
    expect(await queuedPatches()).toEqual([
      { ...timezoneFields(), logged_time: "08:45:00", duration_minutes: 30, coach_id: 4 },
    ]);
    expect((await stored())[0]).toMatchObject({
      title: "Run",
      logged_time: "08:45:00",
      duration_minutes: 30,
      coach_id: 4,
    });
  });

  it("saves a title with an at sign as plain text: a log entry names no people", async () => {
    await render();
    const line = document.querySelector<HTMLElement>('[role="combobox"]');
    const editor = (line as (HTMLElement & { editor?: Editor }) | null)?.editor;
    if (!line || !editor) throw new Error("no title editor");
    act(() => {
      editor.commands.setTextSelection(editor.state.doc.content.size - 1);
      editor.view.focus();
    });
    act(() => void editor.commands.insertContent(" with @Dana #team"));
    // Enter hands the title over (the hashtag menu closes first when a tag is offered).
    act(
      () => void line.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true })),
    );
    click(button("Save"));
    await until(() => onClose.mock.calls.length > 0, "the dialog to close");
    expect(await queuedPatches()).toEqual([
      { ...timezoneFields(), title: "Run with @Dana #team", hashtags: ["team"] },
    ]);
  });

  it("moves the time by quarter hours from the opened value and closes without a change", async () => {
    await render();
    click(button("Increase time"));
    expect(field("Time").value).toBe("07:45");
    click(button("Decrease time"));
    click(button("Decrease time"));
    expect(field("Time").value).toBe("07:15");
    click(button("Increase time"));
    click(button("Save"));
    await until(() => onClose.mock.calls.length > 0, "the dialog to close");
    expect(await queuedPatches()).toEqual([]);
  });

  it("asks before deleting; Cancel keeps the item, Delete removes it and closes", async () => {
    await render();
    click(button("Delete"));
    const confirm = document.querySelectorAll("dialog")[1];
    expect(confirm?.textContent).toContain("Delete log entry");
    expect(confirm?.textContent).toContain(
      "Are you sure you want to delete this log entry? This action cannot be undone.",
    );
    click(button("Cancel", confirm));
    expect(document.querySelectorAll("dialog")).toHaveLength(1);
    expect(await stored()).toHaveLength(1);

    click(button("Delete"));
    click(button("Delete", document.querySelectorAll("dialog")[1] ?? document));
    await until(() => onClose.mock.calls.length > 0, "the dialog to close");
    expect(await stored()).toEqual([]);
  });

  it("stays open with what was typed when the item is deleted elsewhere, and refuses to save", async () => {
    const { vanish } = await render();
    type(field("Time spent"), "50");
    vanish();
    expect(document.querySelector('[role="alert"]')?.textContent).toMatch(
      /deleted or moved to another day elsewhere/,
    );
    expect(field("Time spent").value).toBe("50");
    expect(button("Save").disabled).toBe(true);
    expect(button("Delete").disabled).toBe(true);
    expect(onClose).not.toHaveBeenCalled();
  });
});
