// @vitest-environment happy-dom
// The passphrase dialog and the privacy choice as a person uses them: the texts, the checks,
// the service calls, the session passphrase they leave behind, and the user-change rule.

import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import i18n from "i18next";
import { act, useState, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { initReactI18next } from "react-i18next";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { ApiError } from "../../lib/api/api-error";
import type { ApiRequest } from "../../lib/api/api-request";
import { createQueryClient } from "../../lib/query-client";
import { EncryptionKeyDialog, type EncryptionDialogMode } from "./EncryptionKeyDialog";
import { EncryptionProvider } from "../../offline/encryption/EncryptionProvider";
import { useEncryption } from "../../offline/encryption/encryption-context";
import { encryptField } from "../../offline/encryption/fernet";
import { KEY_CHECK_TEXT } from "../../offline/encryption/key-check";
import { PrivacyToggle } from "./PrivacyToggle";
import type { Privacy } from "../../offline/encryption/privacy-choice";
import { registerSyncRefreshes } from "../../offline/sync-refreshes";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const PASSPHRASE = "my own words";
const SALT = "1234567890abcdef1234567890abcdef";
let keyCheck: string;
let root: Root | null = null;
let queryClient: QueryClient;

beforeAll(async () => {
  await i18n.use(initReactI18next).init({ lng: "en", resources: {} });
  // Status reads after a change (and for another user) get an answer without a service.
  const noKey = JSON.stringify({ has_key: false, key_check: null, salt: null });
  window.fetch = async () =>
    new Response(noKey, { status: 200, headers: { "content-type": "application/json" } });
  keyCheck = await encryptField(PASSPHRASE, KEY_CHECK_TEXT, SALT);
});

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  window.sessionStorage.clear();
});

function render(node: ReactNode, status: object) {
  queryClient = createQueryClient();
  queryClient.setQueryData(["me"], { id: 1, email: "ann@example.test" });
  queryClient.setQueryData(["encryption-key-status", 1], status);
  const container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() =>
    root?.render(
      <QueryClientProvider client={queryClient}>
        <EncryptionProvider>{node}</EncryptionProvider>
      </QueryClientProvider>,
    ),
  );
}

const dialog = () => document.querySelector<HTMLElement>('[role="dialog"]');
const fields = () => [...document.querySelectorAll<HTMLInputElement>('[role="dialog"] input')];
const button = (name: string) => {
  const found = [...document.querySelectorAll("button")].find((b) => b.textContent === name);
  if (!found) throw new Error(`no button "${name}" in: ${document.body.textContent}`);
  return found;
};
/** A recording stand-in for the service call. */
const asRequest =
  (call: (path: string, init?: RequestInit) => Promise<unknown>): ApiRequest =>
  (path, init) =>
    call(path, init) as Promise<never>;
const alertText = () => document.querySelector('[role="alert"]')?.textContent ?? null;

function type(input: HTMLInputElement | undefined, value: string) {
  if (!input) throw new Error("no such field");
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set;
  act(() => {
    setter?.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}
const click = (element: HTMLElement) => act(() => element.click());
const pressEnter = (input: HTMLInputElement | undefined) =>
  act(() => {
    input?.form?.requestSubmit();
  });

async function until(condition: () => boolean, what: string) {
  for (let attempt = 0; attempt < 200; attempt += 1) {
    if (condition()) return;
    await act(() => new Promise((resolve) => setTimeout(resolve, 10)));
  }
  throw new Error(`timed out waiting for ${what}: ${document.body.textContent}`);
}

function KeyState() {
  const { hasKey, key, salt } = useEncryption();
  return <output data-testid="state">{hasKey ? `${key}|${salt}` : "no key"}</output>;
}
const shownState = () => document.querySelector("output")?.textContent;

function DialogHarness(props: {
  mode: EncryptionDialogMode;
  request: ApiRequest;
  onSuccess: () => void;
}) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <KeyState />
      <EncryptionKeyDialog {...props} open={open} onOpenChange={setOpen} />
    </>
  );
}

function ToggleHarness({ onChange }: { onChange: (value: Privacy) => void }) {
  const [value, setValue] = useState<Privacy>("normal");
  return (
    <>
      <KeyState />
      <PrivacyToggle
        value={value}
        onChange={(next) => {
          onChange(next);
          setValue(next);
        }}
      />
    </>
  );
}

describe("setting up", () => {
  it("checks the passphrases, sends the setup and keeps the passphrase", async () => {
    let answer: (value: unknown) => void = () => undefined;
    const request = vi.fn(
      (_path: string, _init?: RequestInit) =>
        new Promise((resolve) => (answer = resolve as (value: unknown) => void)),
    );
    const onSuccess = vi.fn();
    render(<DialogHarness mode="setup" request={asRequest(request)} onSuccess={onSuccess} />, {
      has_key: false,
      key_check: null,
      salt: null,
    });

    expect(dialog()?.getAttribute("aria-modal")).toBe("true");
    expect(dialog()?.querySelector("h2")?.textContent).toBe("Set Up Encryption");
    expect(dialog()?.textContent).toContain(
      "If you lose this passphrase, encrypted items cannot be recovered. There is no reset option.",
    );
    const [passphrase, confirmation] = fields();
    expect(fields().map((f) => f.placeholder)).toEqual(["Passphrase", "Confirm passphrase"]);
    expect(document.activeElement).toBe(passphrase);
    for (const field of fields()) {
      expect(field.type).toBe("text");
      expect(field.getAttribute("autocomplete")).toBe("off");
      expect(field.getAttribute("data-1p-ignore")).toBe("true");
      expect(field.getAttribute("data-lpignore")).toBe("true");
    }

    type(passphrase, "   ");
    pressEnter(passphrase);
    expect(alertText()).toBe("Please enter a passphrase.");
    type(passphrase, PASSPHRASE);
    type(confirmation, `${PASSPHRASE} `);
    click(button("Set Up Encryption"));
    expect(alertText()).toBe("Passphrases do not match.");
    expect(request).not.toHaveBeenCalled();

    type(confirmation, PASSPHRASE);
    pressEnter(confirmation);
    await until(() => request.mock.calls.length === 1, "the setup request");
    // While the request runs the action shows "..." and a second Enter sends nothing.
    expect(button("...").disabled).toBe(true);
    pressEnter(confirmation);
    const [path, init] = request.mock.calls[0] ?? [];
    expect(path).toBe("/users/me/encryption-key/setup");
    const body = JSON.parse(String(init?.body)) as { salt: string; key_check: string };
    answer({ has_key: true, ...body });
    await until(() => dialog() === null, "the dialog to close");

    expect(request).toHaveBeenCalledTimes(1);
    expect(onSuccess).toHaveBeenCalledTimes(1);
    expect(shownState()).toBe(`${PASSPHRASE}|${body.salt}`);
    expect(window.sessionStorage.getItem("quorvel_encryption_key")).toBe(PASSPHRASE);
    expect(window.sessionStorage.getItem("quorvel_encryption_salt")).toBe(body.salt);
  });

  it("shows the service's refusal and stays open", async () => {
    const request = vi.fn(() => Promise.reject(new ApiError(409, "Encryption is already set up.")));
    render(<DialogHarness mode="setup" request={asRequest(request)} onSuccess={vi.fn()} />, {
      has_key: false,
    });
    const [passphrase, confirmation] = fields();
    type(passphrase, "x");
    type(confirmation, "x");
    pressEnter(confirmation);
    await until(() => alertText() !== null, "the refusal");
    expect(alertText()).toBe("Encryption is already set up.");
    expect(dialog()).not.toBeNull();
    expect(shownState()).toBe("no key");
  });
});

describe("unlocking", () => {
  const status = () => ({ has_key: true, key_check: keyCheck, salt: SALT });

  it("refuses a wrong passphrase, then offers the reset, which can fail and be retried", async () => {
    const request = vi
      .fn<(path: string, init?: RequestInit) => Promise<unknown>>()
      .mockRejectedValueOnce(new ApiError(500, ""))
      .mockResolvedValueOnce({ has_key: false, key_check: null, salt: null });
    render(
      <DialogHarness mode="unlock" request={asRequest(request)} onSuccess={vi.fn()} />,
      status(),
    );
    expect(dialog()?.querySelector("h2")?.textContent).toBe("Unlock Private Items");
    expect(fields()).toHaveLength(1);
    expect(() => button("Forgot passphrase? Reset encryption setup...")).toThrow();

    type(fields()[0], "not my words");
    pressEnter(fields()[0]);
    await until(() => alertText() !== null, "the refusal");
    expect(alertText()).toBe("Incorrect passphrase. Please try again.");
    expect(shownState()).toBe("no key");

    click(button("Forgot passphrase? Reset encryption setup..."));
    expect(dialog()?.textContent).toContain(
      "This will remove your encryption setup. Any existing private items will become unreadable. This cannot be undone.",
    );
    click(button("Reset Encryption"));
    await until(() => alertText() === "Failed to reset encryption.", "the reset failure");
    expect(dialog()).not.toBeNull();
    click(button("Reset Encryption"));
    await until(() => dialog() === null, "the dialog to close");
    expect(request.mock.calls.map(([path, init]) => [path, init?.method])).toEqual([
      ["/users/me/encryption-key", "DELETE"],
      ["/users/me/encryption-key", "DELETE"],
    ]);
    expect(shownState()).toBe("no key");
  });

  it("through the privacy choice: private waits for the unlock; another user clears it", async () => {
    const onChange = vi.fn();
    render(<ToggleHarness onChange={onChange} />, status());
    const radio = (name: string) => {
      const found = [...document.querySelectorAll<HTMLElement>('[role="radio"]')].find(
        (element) => element.textContent === name,
      );
      if (!found) throw new Error(`no choice ${name}`);
      return found;
    };
    expect(radio("Normal").getAttribute("aria-checked")).toBe("true");

    click(radio("Public"));
    expect(onChange).toHaveBeenLastCalledWith("public");
    click(radio("Private"));
    expect(dialog()?.querySelector("h2")?.textContent).toBe("Unlock Private Items");
    act(() => {
      dialog()?.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
    });
    expect(dialog()).toBeNull();
    expect(onChange).toHaveBeenCalledTimes(1);

    const lists = [["todos"], ["shared-todos"], ["log-items"]];
    registerSyncRefreshes({ decrypted: lists });
    for (const key of [...lists, ["goals"]]) queryClient.setQueryData(key, []);
    const invalidated = () => lists.map((key) => queryClient.getQueryState(key)?.isInvalidated);
    expect(invalidated()).toEqual([false, false, false]);
    click(radio("Private"));
    type(fields()[0], PASSPHRASE);
    pressEnter(fields()[0]);
    await until(() => dialog() === null, "the unlock");
    expect(onChange).toHaveBeenLastCalledWith("private");
    expect(radio("Private").getAttribute("aria-checked")).toBe("true");
    expect(shownState()).toBe(`${PASSPHRASE}|${SALT}`);
    // The registered lists are read again, now decrypted; the others are not.
    expect(invalidated()).toEqual([true, true, true]);
    expect(queryClient.getQueryState(["goals"])?.isInvalidated).toBe(false);

    act(() => queryClient.setQueryData(["me"], { id: 2, email: "ben@example.test" }));
    await until(() => shownState() === "no key", "the passphrase to be forgotten");
    expect(window.sessionStorage.getItem("quorvel_encryption_key")).toBeNull();
    expect(window.sessionStorage.getItem("quorvel_encryption_salt")).toBeNull();
  });

  it("forgets a session passphrase kept for another setup", async () => {
    window.sessionStorage.setItem("quorvel_encryption_key", "someone else's words");
    window.sessionStorage.setItem("quorvel_encryption_salt", "ff".repeat(16));
    render(<KeyState />, { has_key: true, key_check: keyCheck, salt: SALT });
    await until(() => shownState() === "no key", "the passphrase to be forgotten");
    expect(window.sessionStorage.getItem("quorvel_encryption_key")).toBeNull();
  });

  it("keeps a session passphrase of this setup across a reload", () => {
    window.sessionStorage.setItem("quorvel_encryption_key", PASSPHRASE);
    window.sessionStorage.setItem("quorvel_encryption_salt", SALT);
    render(<KeyState />, { has_key: true, key_check: keyCheck, salt: SALT });
    expect(shownState()).toBe(`${PASSPHRASE}|${SALT}`);
  });
});
