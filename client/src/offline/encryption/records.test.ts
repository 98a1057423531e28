// Encrypting and decrypting records: what is touched, what is left alone, and the privacy
// transitions of a detail change. One passphrase and salt throughout, so one key derivation.

import { beforeAll, describe, expect, it } from "vitest";
import { decryptLogItems, decryptTodoLists, decryptTodoTree } from "./decrypt-records";
import {
  encryptedDetailPatch,
  LOG_ITEM_KEY_REQUIRED,
  PRIVATE_KEY_REQUIRED,
  TODO_KEY_REQUIRED,
  type DetailPatchInput,
} from "./detail-patch";
import { encryptSubtaskTexts, encryptTitleAndDescription } from "./encrypt-records";
import { decryptField, encryptField, looksEncrypted } from "./fernet";
import { isLockedItem, lockedTitle } from "./locked";

const KEY = "a passphrase";
const SALT = "0123456789abcdef0123456789abcdef";
const enc = (text: string) => encryptField(KEY, text, SALT);
const dec = (token: unknown) => decryptField(KEY, token as string, SALT);

let titleToken: string;
let descriptionToken: string;
let subtaskToken: string;
let broken: string;

beforeAll(async () => {
  [titleToken, descriptionToken, subtaskToken] = await Promise.all([
    enc("Call the bank"),
    enc("about the loan"),
    enc("find the papers"),
  ]);
  // A token whose HMAC no longer matches, as one from another key (or a reset) would be.
  const changed = titleToken[50] === "A" ? "B" : "A";
  broken = `${titleToken.slice(0, 50)}${changed}${titleToken.slice(51)}`;
});

/** Replaces tokens by their plain text (marked), so whole records can be compared. */
async function opened(value: unknown): Promise<unknown> {
  if (looksEncrypted(value)) return { plain: await dec(value) };
  if (Array.isArray(value)) return Promise.all(value.map(opened));
  if (value !== null && typeof value === "object") {
    const entries = await Promise.all(
      Object.entries(value).map(async ([key, field]) => [key, await opened(field)] as const),
    );
    return Object.fromEntries(entries);
  }
  return value;
}
const plain = (text: string) => ({ plain: text });

describe("decryption for display", () => {
  it("opens private tasks and the private subtasks under them, and marks failures", async () => {
    const privateTask = {
      id: 1,
      privacy: "private",
      title: titleToken,
      description: descriptionToken,
      subtasks: [
        { id: 11, privacy: "private", title: subtaskToken, description: "" },
        { id: 12, privacy: "private", title: broken, description: null },
        { id: 13, privacy: "normal", title: "plain subtask" },
      ],
    };
    const normalTask = {
      id: 2,
      privacy: "normal",
      title: "Water plants",
      subtasks: [{ id: 21, privacy: "private", title: subtaskToken }],
    };
    const unreadable = { id: 3, privacy: "private", title: broken, description: descriptionToken };
    const emptyDescription = { id: 4, privacy: "private", title: subtaskToken, description: "" };

    const lists = await decryptTodoLists(
      { active: [privateTask, normalTask, unreadable], completed: [emptyDescription] },
      KEY,
      SALT,
    );
    expect(lists.active).toEqual([
      {
        id: 1,
        privacy: "private",
        title: "Call the bank",
        description: "about the loan",
        _decrypted: true,
        subtasks: [
          {
            id: 11,
            privacy: "private",
            title: "find the papers",
            description: "",
            _decrypted: true,
          },
          { id: 12, privacy: "private", title: broken, description: null, _decrypted: false },
          { id: 13, privacy: "normal", title: "plain subtask" },
        ],
      },
      // Not private: handed back as it is, subtasks included.
      normalTask,
      { ...unreadable, _decrypted: false },
    ]);
    expect(lists.completed).toEqual([
      { ...emptyDescription, title: "find the papers", _decrypted: true },
    ]);
    expect(lists.active[1]).toBe(normalTask);
    // The input is not changed.
    expect(privateTask.title).toBe(titleToken);
  });

  it("treats a private task tree the same on its own", async () => {
    const tree = await decryptTodoTree(
      { privacy: "private", title: titleToken, subtasks: [{ privacy: "private", title: broken }] },
      KEY,
      SALT,
    );
    expect(tree).toEqual({
      privacy: "private",
      title: "Call the bank",
      _decrypted: true,
      subtasks: [{ privacy: "private", title: broken, _decrypted: false }],
    });
  });

  it("opens log items, and leaves everything unchanged without a passphrase or a salt", async () => {
    const items = [
      { id: 1, privacy: "private", title: titleToken, description: descriptionToken },
      { id: 2, privacy: "public", title: "Ran 5 km" },
    ];
    expect(await decryptLogItems(items, KEY, SALT)).toEqual([
      { ...items[0], title: "Call the bank", description: "about the loan", _decrypted: true },
      items[1],
    ]);
    const lists = { active: items, completed: [] };
    for (const [key, salt] of [
      [null, SALT],
      [KEY, null],
      ["", SALT],
    ] as const) {
      expect(await decryptLogItems(items, key, salt)).toBe(items);
      expect(await decryptTodoLists(lists, key, salt)).toBe(lists);
    }
  });
});

describe("locked items", () => {
  it.each([
    [{ privacy: "private", title: titleToken }, false, true, "\u2022".repeat(5)],
    [{ privacy: "private", title: "Call the bank" }, true, false, "Call the bank"],
    [{ privacy: "normal", title: "Water plants" }, false, false, "Water plants"],
    [{ privacy: "public", title: null }, false, false, ""],
  ])("%o with a passphrase %s: locked %s, shown as %j", (item, hasKey, locked, shown) => {
    expect(isLockedItem(item, hasKey)).toBe(locked);
    expect(lockedTitle(item, hasKey)).toBe(shown);
  });
});

describe("encrypting texts", () => {
  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    [
      "title and description",
      { title: "Pay rent", description: "by Friday", due_date: "2026-01-01" },
      { title: plain("Pay rent"), description: plain("by Friday"), due_date: "2026-01-01" },
    ],
    [
      "empty and missing texts",
      { title: "", description: "" },
      { title: plain(""), description: "" },
    ],
    ["a null description and no title", { description: null }, { description: null }],
    // Already a token: never wrapped a second time.
    ["tokens", { title: "TOKEN" }, { title: plain("Call the bank") }],
  ])("%s", async (_name, patch, expected) => {
    const input = patch.title === "TOKEN" ? { ...patch, title: titleToken } : patch;
    const result = await encryptTitleAndDescription(input, KEY, SALT);
    expect(await opened(result)).toEqual(expected);
    if (patch.title === "TOKEN") expect(result.title).toBe(titleToken);
  });

  it("encrypts text that only starts like a token, and a token made with another key", async () => {
    const foreign = await encryptField("another passphrase", "theirs", SALT);
    const lookalikes = ["gAAAAAB my notes", `gAAAAA${"A".repeat(100)}`, broken, foreign];
    for (const text of lookalikes) {
      const result = await encryptTitleAndDescription(
        { title: text, description: text },
        KEY,
        SALT,
      );
      expect(result.title).not.toBe(text);
      expect([await dec(result.title), await dec(result.description)]).toEqual([text, text]);
    }
    const subtasks = await encryptSubtaskTexts(
      lookalikes.map((text, id) => ({ id, title: text, description: text })),
      KEY,
      SALT,
    );
    for (const [index, subtask] of subtasks.entries()) {
      expect([await dec(subtask.title), await dec(subtask.description)]).toEqual([
        lookalikes[index],
        lookalikes[index],
      ]);
    }
  });

  it("gives each subtask's id, title and description, an empty description as null", async () => {
    const subtasks = [
      { id: 7, title: "first", description: "", is_completed: true },
      { id: 8, title: "second", description: "more", privacy: "private" },
      { id: 9, title: subtaskToken, description: null },
    ];
    const result = await encryptSubtaskTexts(subtasks, KEY, SALT);
    expect(await opened(result)).toEqual([
      { id: 7, title: plain("first"), description: null },
      { id: 8, title: plain("second"), description: plain("more") },
      { id: 9, title: plain("find the papers"), description: null },
    ]);
  });
});

describe("detail changes by privacy", () => {
  const subtasks = [
    { id: 5, title: "step one", description: "", privacy: "normal" },
    { id: 6, title: "step two", description: "with notes", privacy: "normal" },
  ];
  const normalTodo = { privacy: "normal", title: "Plan trip", description: "Rome", subtasks };
  const privateTodo = { ...normalTodo, privacy: "private", _decrypted: true };
  const input = (fields: Partial<DetailPatchInput>): DetailPatchInput => ({
    kind: "todo",
    patch: {},
    current: normalTodo,
    passphrase: KEY,
    salt: SALT,
    ...fields,
  });

  it.each<[string, Partial<DetailPatchInput>, Record<string, unknown>]>([
    [
      "becoming private: both texts and every subtask's texts",
      { patch: { privacy: "private" } },
      {
        privacy: "private",
        title: plain("Plan trip"),
        description: plain("Rome"),
        subtask_updates: [
          { id: 5, title: plain("step one"), description: null },
          { id: 6, title: plain("step two"), description: plain("with notes") },
        ],
      },
    ],
    [
      "becoming private with new texts, a null description included",
      { patch: { privacy: "private", title: "Plan holiday", description: null } },
      {
        privacy: "private",
        title: plain("Plan holiday"),
        description: null,
        subtask_updates: [
          { id: 5, title: plain("step one"), description: null },
          { id: 6, title: plain("step two"), description: plain("with notes") },
        ],
      },
    ],
    [
      "a log item becoming private without a title anywhere",
      {
        kind: "log_item",
        patch: { privacy: "private", duration_minutes: 30 },
        current: { privacy: "public", description: "" },
      },
      { privacy: "private", duration_minutes: 30, title: plain(""), description: null },
    ],
    [
      "no longer private: the plain texts travel with it",
      { patch: { privacy: "public" }, current: privateTodo },
      {
        privacy: "public",
        title: "Plan trip",
        description: "Rome",
        subtask_updates: [
          { id: 5, title: "step one", description: null },
          { id: 6, title: "step two", description: "with notes" },
        ],
      },
    ],
    [
      "no longer private, with its own title and no description to carry",
      {
        kind: "log_item",
        patch: { privacy: "normal", title: "Renamed" },
        current: { privacy: "private", title: "Old", description: null },
      },
      { privacy: "normal", title: "Renamed" },
    ],
    [
      "staying private: the patch's texts",
      { patch: { title: "Plan trip 2", due_date: "2026-02-02" }, current: privateTodo },
      { title: plain("Plan trip 2"), due_date: "2026-02-02" },
    ],
    [
      "staying private, privacy repeated",
      { patch: { privacy: "private", description: "Milan" }, current: privateTodo },
      { privacy: "private", description: plain("Milan") },
    ],
    ["a normal item's texts", { patch: { title: "Plan trip 3" } }, { title: "Plan trip 3" }],
    ["normal to public", { patch: { privacy: "public" } }, { privacy: "public" }],
    [
      "staying private without a passphrase, no text in the patch",
      {
        patch: { due_date: "2026-02-02", description: "" },
        current: privateTodo,
        passphrase: null,
      },
      { due_date: "2026-02-02", description: "" },
    ],
  ])("%s", async (_name, fields, expected) => {
    expect(await opened(await encryptedDetailPatch(input(fields)))).toEqual(expected);
  });

  // Without the passphrase a private item's texts can be neither encrypted nor read: storing a
  // typed text would put plain text of a private item in the store and the outbox, and making it
  // normal would publish its tokens as its texts, unreadable for good.
  it.each<[string, Partial<DetailPatchInput>]>([
    ["a new title", { patch: { title: "typed" }, current: privateTodo, passphrase: null }],
    [
      "a new description",
      { kind: "log_item", patch: { description: "typed" }, current: privateTodo, salt: null },
    ],
    [
      "a privacy other than private",
      { patch: { privacy: "normal" }, current: privateTodo, salt: null },
    ],
    [
      "a log item made public",
      { kind: "log_item", patch: { privacy: "public" }, current: privateTodo, passphrase: null },
    ],
  ])("refuses to change a locked private item's texts or privacy: %s", async (_name, fields) => {
    await expect(encryptedDetailPatch(input(fields))).rejects.toThrow(PRIVATE_KEY_REQUIRED);
  });

  it.each([
    ["todo", TODO_KEY_REQUIRED],
    ["log_item", LOG_ITEM_KEY_REQUIRED],
  ] as const)("refuses to make a %s private without the passphrase", async (kind, message) => {
    await expect(
      encryptedDetailPatch(input({ kind, patch: { privacy: "private" }, passphrase: null })),
    ).rejects.toThrow(message);
  });
});
