// @vitest-environment happy-dom
// The details dialog's save path over the real local store and outbox: the fields changed in the
// dialog end up in the stored row and in one queued patch; a refused save keeps what was typed;
// the unshare question can be cancelled; read-only and locked tasks offer nothing to change.

import type { Todo } from "@quorvel/domain";
import { addDays, localDayOf } from "@quorvel/domain";
import { QueryClientProvider } from "@tanstack/react-query";
import i18n from "i18next";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "../lib/query-client";
import { ensureOfflineDatabase, offlineDb } from "../offline/database";
import { EncryptionContext, type EncryptionState } from "../offline/encryption/encryption-context";
import { purgeLocalTodo } from "../offline/repository";
import { saveServerTodo } from "../offline/server-records";
import { testPlatform } from "../platform/index.testing";
import { useTaskOperations } from "../tasks/use-task-operations";
import { TaskDetailsDialog, type TaskDetailsDialogProps } from "./TaskDetailsDialog";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const USER = 41;
const PASSPHRASE = "correct horse battery";
const SALT = "00112233445566778899aabbccddeeff";

let root: Root | null = null;
let container: HTMLElement;

beforeAll(async () => {
  await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
});
beforeEach(async () => {
  testPlatform.useIndexedDb();
  await ensureOfflineDatabase();
});
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
});

function encryption(unlocked: boolean): EncryptionState {
  return {
    key: unlocked ? PASSPHRASE : null,
    salt: unlocked ? SALT : null,
    hasKey: unlocked,
    hasServerKey: true,
    serverKeyCheck: null,
    serverSalt: SALT,
    setKey: () => undefined,
    clearKey: () => undefined,
    isLoading: false,
  };
}

/** The dialog bound to the real task operations, as the home screen binds it. */
function Bound(props: Omit<TaskDetailsDialogProps, "onUpdate" | "onDrop" | "onDelete">) {
  const operations = useTaskOperations();
  return (
    <TaskDetailsDialog
      onUpdate={(id, patch) => operations.update(id, patch)}
      onDrop={(todo) => operations.setDropped(todo, true)}
      onDelete={(id) => operations.remove(id)}
      {...props}
    />
  );
}

async function show(element: React.ReactElement, { unlocked = true }: { unlocked?: boolean } = {}) {
  const client = createQueryClient();
  const user = { id: USER, email: "me@example.test", role: "user", profile_id: "me" };
  client.setQueryData(["me"], user);
  client.setQueryData(["me", "cached"], user);
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  await act(async () =>
    root?.render(
      <QueryClientProvider client={client}>
        <EncryptionContext.Provider value={encryption(unlocked)}>
          {element}
        </EncryptionContext.Provider>
      </QueryClientProvider>,
    ),
  );
}

/** A task as the service sent it, stored on this device. */
async function storedTask(fields: Partial<Todo>): Promise<Todo> {
  const task: Todo = {
    id: 501,
    user_id: USER,
    title: "Water plants",
    description: null,
    is_completed: false,
    is_dropped: false,
    created_at: "2026-03-01T08:00:00Z",
    privacy: "normal",
    hashtags: [],
    mentions: [],
    sync_revision: 3,
    ...fields,
  };
  await saveServerTodo(USER, task as never);
  return task;
}

const storedRow = async (id: number) =>
  (await offlineDb().todos.toArray()).find((row) => row.data.id === id)?.data as Todo | undefined;
const queued = () => offlineDb().outbox.toArray();

function control(name: string, role = "button"): HTMLElement {
  const found = [...document.querySelectorAll<HTMLElement>(`button, [role="${role}"]`)].find(
    (element) =>
      (element.getAttribute("aria-label") ?? element.textContent?.trim()) === name &&
      (role === "button" || element.getAttribute("role") === role),
  );
  if (!found) throw new Error(`No ${role} "${name}"`);
  return found;
}
const press = (name: string, role?: string) => act(async () => control(name, role).click());

/** Types into a field as React sees typing: the value through the native setter, then "input". */
async function typeInto(field: HTMLInputElement | HTMLTextAreaElement, text: string) {
  await act(async () => {
    const prototype = Object.getPrototypeOf(field) as object;
    Object.getOwnPropertyDescriptor(prototype, "value")?.set?.call(field, text);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  });
}
const field = <T extends HTMLElement>(selector: string) => {
  const element = document.querySelector<T>(selector);
  if (!element) throw new Error(`No field ${selector}`);
  return element;
};

describe("saving the details dialog", () => {
  it("stores the changed fields and queues them as one patch", async () => {
    const today = localDayOf(new Date());
    const task = await storedTask({ due_date: today });
    const onClose = vi.fn();
    await show(<Bound task={task} onClose={onClose} />);

    // The empty description starts in the text area.
    await typeInto(field("textarea"), "Use the **rain** water");
    await press("Details", "tab");
    await press("Increase time estimate");
    await press("Increase time estimate");
    await press("Day after");
    await typeInto(field(".details-time-input"), "9:30");
    await press("Icon: No icon");
    await press("Star", "radio");
    await press("Done");
    await vi.waitFor(() => expect(onClose).toHaveBeenCalled());

    const changes = {
      description: "Use the **rain** water",
      duration_minutes: 30,
      due_date: addDays(today, 1),
      due_time: "09:30:00",
      icon: "star",
    };
    expect(await storedRow(501)).toMatchObject({ ...changes, title: "Water plants" });
    const entries = await queued();
    expect(entries).toHaveLength(1);
    expect(entries[0]).toMatchObject({ operation: "update", entityType: "todo", serverId: 501 });
    expect(entries[0]?.patch).toEqual(changes);
  });

  it("saves nothing and closes when nothing changed", async () => {
    const task = await storedTask({});
    const onClose = vi.fn();
    await show(<Bound task={task} onClose={onClose} />);
    await press("Done");
    await vi.waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(await queued()).toEqual([]);
  });

  it("keeps the dialog and what was typed when the task vanished meanwhile", async () => {
    const task = await storedTask({});
    const onClose = vi.fn();
    await show(<Bound task={task} onClose={onClose} />);
    await typeInto(field("textarea"), "Notes I typed");
    await purgeLocalTodo(USER, 501);
    await press("Done");

    await vi.waitFor(() =>
      expect(field(".item-dialog-error").textContent).toBe(
        "Could not save details. Please try again.",
      ),
    );
    expect(onClose).not.toHaveBeenCalled();
    expect(field<HTMLTextAreaElement>("textarea").value).toBe("Notes I typed");
    expect(await queued()).toEqual([]);
  });

  it("refuses a time typed as 25:99 and saves nothing until it is corrected", async () => {
    const task = await storedTask({ due_date: "2026-05-04", due_time: "08:00:00" });
    const onClose = vi.fn();
    await show(<Bound task={task} onClose={onClose} />);
    await press("Details", "tab");
    const time = field<HTMLInputElement>(".details-time-input");
    await typeInto(time, "25:99");
    await act(async () => time.dispatchEvent(new Event("focusout", { bubbles: true })));
    await press("Done");

    const message = "Enter the time as HH:MM, from 00:00 to 23:59.";
    expect(field(".details-field-error").textContent).toBe(message);
    expect(field(".item-dialog-error").textContent).toBe(message);
    expect(time.value).toBe("25:99");
    expect(onClose).not.toHaveBeenCalled();
    expect(await queued()).toEqual([]);

    await typeInto(time, "21:15");
    await press("Done");
    await vi.waitFor(() => expect(onClose).toHaveBeenCalled());
    expect((await queued())[0]?.patch).toEqual({ due_time: "21:15:00" });
  });

  it("runs one save at a time", async () => {
    let finish: (saved: boolean) => void = () => undefined;
    const onUpdate = vi.fn(() => new Promise<boolean>((resolve) => (finish = resolve)));
    const task = await storedTask({});
    await show(<TaskDetailsDialog task={task} onClose={() => undefined} onUpdate={onUpdate} />);
    await typeInto(field("textarea"), "x");
    // The second press comes before the dialog shows it is busy.
    await act(async () => {
      const done = control("Done");
      done.click();
      done.click();
    });
    expect(onUpdate).toHaveBeenCalledTimes(1);
    await act(async () => finish(false));
    expect(field(".item-dialog-error").textContent).toBe(
      "Could not save details. Please try again.",
    );
  });
});

describe("what a save hands over", () => {
  it("sends a task someone shares with the user through the shared update only", async () => {
    const task = await storedTask({ id: 900, sharer_display_name: "Ann Lee" });
    const onUpdate = vi.fn(async () => true);
    const onSharedUpdate = vi.fn(async () => true);
    const onClose = vi.fn();
    await show(
      <TaskDetailsDialog
        task={task}
        onClose={onClose}
        onUpdate={onUpdate}
        onSharedUpdate={onSharedUpdate}
        onDrop={async () => true}
        onDelete={async () => true}
      />,
    );
    // Dropping and deleting belong to the owner.
    expect(() => control("Won't do")).toThrow();
    expect(() => control("Delete")).toThrow();
    await typeInto(field("textarea"), "Bring the ladder");
    await press("Done");
    await vi.waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(onSharedUpdate).toHaveBeenCalledWith(task, { description: "Bring the ladder" });
    expect(onUpdate).not.toHaveBeenCalled();
  });

  it("never moves a completion into the future", async () => {
    const completedAt = new Date(Date.now() - 5 * 60_000).toISOString();
    const task = await storedTask({ is_completed: true, completed_at: completedAt });
    const onClose = vi.fn();
    await show(<Bound task={task} onClose={onClose} />);
    await press("Details", "tab");
    await press("15 minutes later");
    const pressed = Date.now();
    await press("Done");
    await vi.waitFor(() => expect(onClose).toHaveBeenCalled());
    const saved = Date.parse(String((await queued())[0]?.patch.completed_at));
    expect(saved).toBeGreaterThan(Date.parse(completedAt));
    expect(saved).toBeLessThanOrEqual(pressed);
  });
});

describe("taking a shared task away from people", () => {
  it("asks first; Cancel keeps the change pending, Remove saves it encrypted", async () => {
    const task = await storedTask({
      mentions: [
        { id: 7, display_name: "Ann Lee" },
        { id: 8, display_name: "Bob" },
      ],
    });
    const onClose = vi.fn();
    await show(<Bound task={task} onClose={onClose} />);
    await press("Private", "radio");
    await press("Done");

    const question = () => document.querySelector("dialog.confirm-dialog");
    expect(question()?.textContent).toContain("Remove sharing?");
    expect(question()?.textContent).toContain("This item is currently shared with:");
    expect(question()?.textContent).toContain("Ann Lee, Bob will no longer have access.");
    await press("Cancel");
    expect(question()).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    expect(control("Private", "radio").getAttribute("aria-checked")).toBe("true");
    expect(await queued()).toEqual([]);

    await press("Done");
    await press("Remove");
    await vi.waitFor(() => expect(onClose).toHaveBeenCalled(), { timeout: 15_000 });
    const row = await storedRow(501);
    expect(row).toMatchObject({ privacy: "private", mentions: [] });
    expect(row?.title).not.toContain("Water");
    const patch = (await queued())[0]?.patch as Record<string, unknown>;
    expect(patch.privacy).toBe("private");
    expect(String(patch.title)).not.toContain("Water");
  }, 30_000);
});

describe("a task that cannot be changed here", () => {
  const cases: [string, Partial<Todo>, { unlocked: boolean; handler: boolean }, string][] = [
    [
      "completed",
      { is_completed: true, completed_at: "2026-03-02T10:00:00Z" },
      { unlocked: true, handler: true },
      "Water plants",
    ],
    [
      "private while the passphrase is missing",
      { privacy: "private", description: "gAAAA-token" },
      { unlocked: false, handler: true },
      "•••••",
    ],
    ["without an update handler", {}, { unlocked: true, handler: false }, "Water plants"],
  ];

  it.each(cases)("%s: title as text, nothing to edit", async (_, fields, how, shownTitle) => {
    const task = await storedTask(fields);
    const onUpdate = vi.fn(async () => true);
    await show(
      <TaskDetailsDialog
        task={task}
        onClose={() => undefined}
        onUpdate={how.handler ? onUpdate : undefined}
        onDrop={async () => true}
      />,
      { unlocked: how.unlocked },
    );
    expect(field(".details-title").textContent).toBe(shownTitle);
    expect(document.querySelector("[contenteditable='true'], textarea")).toBeNull();
    expect(document.querySelector(".details-description")?.textContent ?? "").not.toContain(
      "gAAAA",
    );
    expect(control("Private", "radio").hasAttribute("disabled")).toBe(true);
    expect(() => control("Won't do")).toThrow();
    await press("Details", "tab");
    expect(field<HTMLInputElement>(".details-minutes").disabled).toBe(true);
    expect(control("Someday", "switch").hasAttribute("disabled")).toBe(true);
  });
});
