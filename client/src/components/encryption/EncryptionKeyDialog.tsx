// The passphrase dialog: setting up encryption, unlocking private items, and (after a failed
// unlock) resetting the setup.

import { useQueryClient } from "@tanstack/react-query";
import {
  useEffect,
  useId,
  useRef,
  useState,
  type FormEvent,
  type KeyboardEvent,
  type ReactNode,
} from "react";
import { createPortal } from "react-dom";
import { useTranslation } from "react-i18next";
import { apiRequest, type ApiRequest } from "../../lib/api";
import { useEncryption } from "../../offline/encryption/encryption-context";
import { KEY_STATUS_KEY } from "../../offline/encryption/key-status";
import {
  checkNewPassphrase,
  passphraseMatches,
  resetKey,
  setUpKey,
} from "../../offline/encryption/key-setup";
import { usePortalTarget } from "../portal-target";
import "./encryption.css";

export type EncryptionDialogMode = "setup" | "unlock";

export interface EncryptionKeyDialogProps {
  open: boolean;
  mode: EncryptionDialogMode;
  onOpenChange: (open: boolean) => void;
  onSuccess?: () => void;
  /** The service call; the page's own by default. */
  request?: ApiRequest;
}

/** Closing unmounts the body, so the fields, the error and the reset confirmation start empty
 * every time the dialog opens. */
export function EncryptionKeyDialog(props: EncryptionKeyDialogProps) {
  if (!props.open || typeof document === "undefined") return null;
  return <Portalled {...props} />;
}

function Portalled(props: EncryptionKeyDialogProps) {
  return createPortal(<DialogBody {...props} />, usePortalTarget());
}

const messageOf = (error: unknown): string =>
  error instanceof Error && error.message.trim() !== "" ? error.message : "";

// Plain text fields drawn masked: browsers and password managers leave them alone.
const passphraseFieldProps = {
  type: "text",
  className: "encryption-field",
  autoComplete: "off",
  autoCorrect: "off",
  autoCapitalize: "off",
  spellCheck: false,
  "data-1p-ignore": "true",
  "data-lpignore": "true",
  "data-bwignore": "true",
  "data-form-type": "other",
} as const;

function DialogBody({
  mode,
  onOpenChange,
  onSuccess,
  request = apiRequest,
}: EncryptionKeyDialogProps) {
  const { t } = useTranslation("common");
  const queryClient = useQueryClient();
  const { setKey, serverKeyCheck, serverSalt } = useEncryption();
  const [passphrase, setPassphrase] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [confirmingReset, setConfirmingReset] = useState(false);
  const [busy, setBusy] = useState(false);
  const dialog = useRef<HTMLDivElement>(null);
  const firstField = useRef<HTMLInputElement>(null);
  const mounted = useRef(true);
  const titleId = useId();
  const descriptionId = useId();
  const setup = mode === "setup";

  useEffect(() => {
    mounted.current = true;
    const previous = document.activeElement as HTMLElement | null;
    firstField.current?.focus();
    return () => {
      mounted.current = false;
      previous?.focus?.();
    };
  }, []);

  const close = () => onOpenChange(false);

  const run = async (work: () => Promise<string | null>) => {
    setBusy(true);
    try {
      const problem = await work();
      if (mounted.current) setError(problem);
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  const succeed = (passphraseToKeep: string, salt: string) => {
    setKey(passphraseToKeep, salt);
    close();
    onSuccess?.();
  };

  const submit = (event?: FormEvent) => {
    event?.preventDefault();
    if (busy) return;
    if (passphrase.trim() === "") {
      setError(t("encryption.errors.emptyPassphrase", "Please enter a passphrase."));
      return;
    }
    if (setup) {
      if (checkNewPassphrase(passphrase, confirmation) === "mismatch") {
        setError(t("encryption.errors.mismatch", "Passphrases do not match."));
        return;
      }
      void run(async () => {
        try {
          const salt = await setUpKey(request, passphrase);
          void queryClient.invalidateQueries({ queryKey: [KEY_STATUS_KEY] });
          succeed(passphrase, salt);
          return null;
        } catch (failure) {
          return (
            messageOf(failure) || t("encryption.errors.setupFailed", "Failed to set up encryption.")
          );
        }
      });
      return;
    }
    if (!serverKeyCheck || !serverSalt) {
      setError(t("encryption.errors.noKey", "No encryption key configured."));
      return;
    }
    void run(async () => {
      if (await passphraseMatches(passphrase, serverKeyCheck, serverSalt)) {
        succeed(passphrase, serverSalt);
        return null;
      }
      return t("encryption.errors.incorrect", "Incorrect passphrase. Please try again.");
    });
  };

  const reset = () => {
    if (busy) return;
    void run(async () => {
      try {
        await resetKey(request);
        void queryClient.invalidateQueries({ queryKey: [KEY_STATUS_KEY] });
        close();
        return null;
      } catch (failure) {
        return (
          messageOf(failure) || t("encryption.errors.resetFailed", "Failed to reset encryption.")
        );
      }
    });
  };

  // Escape closes; Tab stays inside the dialog.
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === "Escape") {
      // Kept from a modal dialog underneath, which would close on it too.
      event.preventDefault();
      event.stopPropagation();
      close();
      return;
    }
    if (event.key !== "Tab" || !dialog.current) return;
    const focusable = [
      ...dialog.current.querySelectorAll<HTMLElement>("input, button:not([disabled])"),
    ];
    const first = focusable[0];
    const last = focusable.at(-1);
    if (!first || !last) return;
    if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus();
    }
  };

  const busyLabel = (label: string): ReactNode => (busy ? "..." : label);

  return (
    <div
      className="encryption-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) close();
      }}
    >
      <div
        ref={dialog}
        className="encryption-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={descriptionId}
        onKeyDown={onKeyDown}
      >
        <h2 id={titleId} className="encryption-title">
          {setup
            ? t("encryption.dialog.setupTitle", "Set Up Encryption")
            : t("encryption.dialog.unlockTitle", "Unlock Private Items")}
        </h2>
        <p id={descriptionId} className="encryption-description">
          {setup
            ? t(
                "encryption.dialog.setupDescription",
                "Create a passphrase to encrypt your private items. This passphrase is never stored on the server.",
              )
            : t(
                "encryption.dialog.unlockDescription",
                "Enter your passphrase to decrypt and view private items.",
              )}
        </p>
        <form className="encryption-form" onSubmit={submit} noValidate>
          <input
            {...passphraseFieldProps}
            ref={firstField}
            name="quorvel-passphrase"
            value={passphrase}
            placeholder={t("encryption.dialog.passphrase", "Passphrase")}
            aria-label={t("encryption.dialog.passphrase", "Passphrase")}
            onChange={(event) => setPassphrase(event.target.value)}
          />
          {setup && (
            <input
              {...passphraseFieldProps}
              name="quorvel-passphrase-confirmation"
              value={confirmation}
              placeholder={t("encryption.dialog.confirmPassphrase", "Confirm passphrase")}
              aria-label={t("encryption.dialog.confirmPassphrase", "Confirm passphrase")}
              onChange={(event) => setConfirmation(event.target.value)}
            />
          )}
          {setup && (
            <p className="encryption-warning">
              {t(
                "encryption.dialog.setupWarning",
                "If you lose this passphrase, encrypted items cannot be recovered. There is no reset option.",
              )}
            </p>
          )}
          {error && (
            <p className="encryption-error" role="alert">
              {error}
            </p>
          )}
          {!setup && error && !confirmingReset && (
            <button
              type="button"
              className="encryption-link"
              onClick={() => setConfirmingReset(true)}
            >
              {t("encryption.dialog.forgot", "Forgot passphrase? Reset encryption setup...")}
            </button>
          )}
          {!setup && confirmingReset && (
            <div className="encryption-reset" role="group">
              <p>
                {t(
                  "encryption.dialog.resetWarning",
                  "This will remove your encryption setup. Any existing private items will become unreadable. This cannot be undone.",
                )}
              </p>
              <div className="encryption-actions">
                <button
                  type="button"
                  className="encryption-button"
                  onClick={() => setConfirmingReset(false)}
                >
                  {t("encryption.dialog.cancel", "Cancel")}
                </button>
                <button
                  type="button"
                  className="encryption-button danger"
                  disabled={busy}
                  onClick={reset}
                >
                  {busyLabel(t("encryption.dialog.resetConfirm", "Reset Encryption"))}
                </button>
              </div>
            </div>
          )}
          <div className="encryption-actions">
            <button type="button" className="encryption-button" onClick={close}>
              {t("encryption.dialog.cancel", "Cancel")}
            </button>
            <button type="submit" className="encryption-button primary" disabled={busy}>
              {busyLabel(
                setup
                  ? t("encryption.dialog.setupSubmit", "Set Up Encryption")
                  : t("encryption.dialog.unlockSubmit", "Unlock"),
              )}
            </button>
          </div>
        </form>
      </div>
    </div>
  );
}
