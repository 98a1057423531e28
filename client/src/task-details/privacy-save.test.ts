// The dialog's save path up to the store: the patch built from the dialog's state, then prepared
// for the task's privacy with the real encryption. Tokens are opened again to check them.

import { describe, expect, it } from "vitest";
import type { Todo } from "@quorvel/domain";
import {
  decryptField,
  encryptedDetailPatch,
  encryptField,
  looksEncrypted,
  TODO_KEY_REQUIRED,
} from "../offline/encryption";
import { detailsReducer, initialDetailsState, type DetailsAction } from "./pending-changes";
import { buildSavePatch } from "./save-patch";

const KEY = "harbour lights";
const SALT = "00112233445566778899aabbccddeeff";
const open = (token: unknown) => decryptField(KEY, String(token), SALT);

const subtasks: Todo[] = [
  { id: 21, title: "book flights", description: null, privacy: "normal" },
  { id: 22, title: "pack", description: "warm coat", privacy: "normal" },
];
const trip: Todo = {
  id: 20,
  title: "Trip to Oslo",
  description: "in March",
  privacy: "normal",
  subtasks,
};
/** The same task as the screen holds it once private: decrypted texts. */
const privateTrip: Todo = {
  ...trip,
  privacy: "private",
  _decrypted: true,
  subtasks: subtasks.map((s) => ({ ...s, privacy: "private" })),
};

async function saved(task: Todo, actions: DetailsAction[], passphrase: string | null = KEY) {
  const state = actions.reduce(detailsReducer, initialDetailsState(task));
  const plan = buildSavePatch(task, state);
  if (!plan) return null;
  return encryptedDetailPatch({
    kind: "todo",
    patch: plan.patch,
    current: task,
    passphrase,
    salt: passphrase ? SALT : null,
  });
}

describe("saving the details of a task by its privacy", () => {
  it("making a task with two subtasks private encrypts every text, each one readable again", async () => {
    const patch = await saved(trip, [{ type: "privacy", privacy: "private" }]);
    expect(patch?.privacy).toBe("private");
    expect(await open(patch?.title)).toBe("Trip to Oslo");
    expect(await open(patch?.description)).toBe("in March");
    const updates = patch?.subtask_updates as {
      id: number;
      title: string;
      description: string | null;
    }[];
    expect(updates.map((u) => u.id)).toEqual([21, 22]);
    expect(await Promise.all(updates.map((u) => open(u.title)))).toEqual(["book flights", "pack"]);
    expect(updates[0]?.description).toBeNull();
    expect(await open(updates[1]?.description)).toBe("warm coat");
    expect(JSON.stringify(patch)).not.toMatch(/Oslo|March|flights|pack|coat/);
  });

  it("making a task private without an unlocked key fails and sends nothing", async () => {
    await expect(saved(trip, [{ type: "privacy", privacy: "private" }], null)).rejects.toThrow(
      TODO_KEY_REQUIRED,
    );
  });

  it("a private task made normal again sends its plain texts and every subtask's", async () => {
    const patch = await saved(privateTrip, [{ type: "privacy", privacy: "normal" }]);
    expect(patch).toEqual({
      privacy: "normal",
      title: "Trip to Oslo",
      description: "in March",
      subtask_updates: [
        { id: 21, title: "book flights", description: null },
        { id: 22, title: "pack", description: "warm coat" },
      ],
    });
  });

  it("a private task that stays private gets its edited texts encrypted, other fields plain", async () => {
    const patch = await saved(privateTrip, [
      { type: "title", title: "Trip to Bergen", hashtags: [] },
      { type: "description", text: "in April" },
      { type: "hideFromAgenda", on: true },
    ]);
    expect(patch?.hide_from_agenda).toBe(true);
    expect(await open(patch?.title)).toBe("Trip to Bergen");
    expect(await open(patch?.description)).toBe("in April");
  });

  it("a text that is already a token of the key is not encrypted twice", async () => {
    const token = await encryptField(KEY, "kept secret", SALT);
    const patch = await saved(privateTrip, [{ type: "description", text: token }]);
    expect(patch?.description).toBe(token);
  });

  it("a plain text that merely starts like a token is still encrypted", async () => {
    const lookalike = "gAAAAA is how my notes begin";
    const patch = await saved(privateTrip, [{ type: "description", text: lookalike }]);
    expect(looksEncrypted(patch?.description)).toBe(true);
    expect(patch?.description).not.toBe(lookalike);
    expect(await open(patch?.description)).toBe(lookalike);
  });
});
