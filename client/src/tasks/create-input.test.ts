import { describe, expect, it } from "vitest";
import { decryptField, encryptField, looksEncrypted } from "../offline/encryption";
import { buildCreateInput, ENCRYPTION_REQUIRED, optimisticCard } from "./create-input";
import { entryFields } from "./entry/entry-fields";
import { hashtagNames } from "./hashtags";

const SALT = "00112233445566778899aabbccddeeff";
const UNLOCKED = { key: "correct horse", salt: SALT };

describe("hashtag names of a typed line", () => {
  it.each([
    ["Buy milk #Home #errands", ["home", "errands"]],
    ["#Work twice #work and #WORK", ["work"]],
    ["mixed #tag_1 #a-b #čeština, end", ["tag_1", "a-b", "čeština"]],
    ["no tags here # nor here", []],
    ["glued#tag counts", ["tag"]],
  ])("%s", (text, names) => {
    expect(hashtagNames(text)).toEqual(names);
  });
});

describe("the create input of the quick-add line", () => {
  it("keeps a normal title in plain, trimmed, with its hashtags and empty defaults", async () => {
    const input = await buildCreateInput("  Call Ann #family  ", "normal", UNLOCKED, encryptField);
    expect(input).toEqual({
      title: "Call Ann #family",
      hashtags: ["family"],
      due_date: null,
      due_time: null,
      finish_between_start: null,
      finish_between_end: null,
      icon: null,
      mentions: [],
      coach_id: null,
      privacy: "normal",
      duration_minutes: null,
    });
  });

  it("carries the line's icon, coach and time estimate, and a chosen due date without time", async () => {
    const parsed = { title: "Call mom", dueDate: "2026-06-04", dueTime: "09:00:00" };
    const input = await buildCreateInput(
      "call mom tomorrow at 9",
      "normal",
      UNLOCKED,
      encryptField,
      {
        fields: entryFields(
          { ...parsed, rangeStart: null, rangeEnd: null, requestFailed: false },
          "2026-06-10",
        ),
        icon: "star",
        coach_id: 4,
        duration_minutes: 90,
      },
    );
    expect(input).toMatchObject({
      title: "Call mom",
      due_date: "2026-06-10",
      due_time: null,
      icon: "star",
      coach_id: 4,
      duration_minutes: 90,
    });
  });

  it("stores a private title only as a token that the passphrase opens again", async () => {
    const input = await buildCreateInput("Doctor at 9 #health", "private", UNLOCKED, encryptField);
    const token = String(input.title);
    expect(looksEncrypted(token)).toBe(true);
    expect(token).not.toContain("Doctor");
    expect(await decryptField(UNLOCKED.key, token, SALT)).toBe("Doctor at 9 #health");
    expect(input).toMatchObject({ privacy: "private", hashtags: ["health"], mentions: [] });

    const card = optimisticCard(
      input,
      "Doctor at 9 #health",
      { clientId: "c-1", localId: -5 },
      7,
      "2026-01-02T10:00:00.000Z",
    );
    expect(card).toMatchObject({
      id: -5,
      client_id: "c-1",
      user_id: 7,
      title: "Doctor at 9 #health",
      isOptimistic: true,
      _decrypted: true,
      is_completed: false,
      hashtags: [{ name: "health", color: "#888888" }],
    });
  });

  it.each([
    ["no passphrase", { key: null, salt: SALT }],
    ["no salt", { key: "correct horse", salt: null }],
  ])("refuses a private task with %s instead of storing it in plain", async (_, session) => {
    let encrypted = false;
    const encrypt = async () => {
      encrypted = true;
      return "gAAAAA";
    };
    await expect(buildCreateInput("Secret", "private", session, encrypt)).rejects.toThrow(
      ENCRYPTION_REQUIRED,
    );
    expect(encrypted).toBe(false);
  });
});
