// A single choice among "Private", "Normal" and "Public". Private items need the passphrase, so
// choosing "private" without one opens the passphrase dialog and takes effect only once it
// succeeds.

import { useRef, useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { EncryptionKeyDialog, type EncryptionDialogMode } from "./EncryptionKeyDialog";
import { useEncryption } from "../../offline/encryption/encryption-context";
import {
  choosePrivacy,
  PRIVACY_VALUES,
  type Privacy,
} from "../../offline/encryption/privacy-choice";
import "./encryption.css";

export interface PrivacyToggleProps {
  value: Privacy;
  onChange: (privacy: Privacy) => void;
  disabled?: boolean;
}

export function PrivacyToggle({ value, onChange, disabled = false }: PrivacyToggleProps) {
  const { t } = useTranslation("common");
  const { hasKey, hasServerKey } = useEncryption();
  const [dialogMode, setDialogMode] = useState<EncryptionDialogMode | null>(null);
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);

  const labels: Record<Privacy, string> = {
    private: t("encryption.privacy.private", "Private"),
    normal: t("encryption.privacy.normal", "Normal"),
    public: t("encryption.privacy.public", "Public"),
  };

  const choose = (chosen: Privacy) => {
    const choice = choosePrivacy(value, chosen, { hasKey, hasServerKey });
    if (choice.kind === "apply") onChange(choice.value);
    else if (choice.kind === "ask") setDialogMode(choice.mode);
  };

  // Arrow keys move the focus between the choices; Space or Enter chooses (so passing over
  // "Private" never opens the dialog on its way).
  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
    if (!step) return;
    event.preventDefault();
    buttons.current[(index + step + PRIVACY_VALUES.length) % PRIVACY_VALUES.length]?.focus();
  };
  const tabStop = PRIVACY_VALUES.includes(value) ? value : PRIVACY_VALUES[0];

  return (
    <>
      <div
        className="privacy-toggle"
        role="radiogroup"
        aria-label={t("encryption.privacy.label", "Privacy")}
      >
        {PRIVACY_VALUES.map((option, index) => (
          <button
            key={option}
            ref={(element) => {
              buttons.current[index] = element;
            }}
            type="button"
            role="radio"
            aria-checked={value === option}
            tabIndex={tabStop === option ? 0 : -1}
            disabled={disabled}
            className="privacy-option"
            data-privacy={option}
            onClick={() => choose(option)}
            onKeyDown={(event) => onKeyDown(event, index)}
          >
            {labels[option]}
          </button>
        ))}
      </div>
      <EncryptionKeyDialog
        open={dialogMode !== null}
        mode={dialogMode ?? "unlock"}
        onOpenChange={(open) => {
          if (!open) setDialogMode(null);
        }}
        onSuccess={() => onChange("private")}
      />
    </>
  );
}
