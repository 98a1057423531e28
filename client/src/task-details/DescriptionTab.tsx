// The Description tab: the Markdown text in a plain text area while editing, and otherwise shown
// as it is written (never interpreted as HTML). An empty description starts in the text area.

import { useState } from "react";
import { useTranslation } from "react-i18next";
import { LOCKED_TITLE } from "../offline/encryption";

export function DescriptionTab({
  text,
  readOnly,
  locked,
  startEditing,
  onChange,
}: {
  text: string;
  readOnly: boolean;
  /** Private and the passphrase missing: the text is not readable. */
  locked: boolean;
  startEditing: boolean;
  onChange: (text: string) => void;
}) {
  const { t } = useTranslation("common");
  const [editing, setEditing] = useState(startEditing);
  const label = t("todo.details.description", "Description");

  if (locked) {
    return (
      <p className="details-description" data-locked="true">
        {text === "" ? t("todo.details.noDescription", "No description.") : LOCKED_TITLE}
      </p>
    );
  }
  if (editing && !readOnly) {
    return (
      <textarea
        className="details-input details-description-input"
        aria-label={label}
        placeholder={t("todo.details.descriptionPlaceholder", "Add a description (Markdown)…")}
        value={text}
        rows={10}
        onChange={(event) => onChange(event.target.value)}
      />
    );
  }
  return (
    <div className="details-description-view">
      {text === "" ? (
        <p className="details-empty">{t("todo.details.noDescription", "No description.")}</p>
      ) : (
        <div className="details-description" aria-label={label}>
          {text}
        </div>
      )}
      {!readOnly && (
        <button type="button" className="line-chip" onClick={() => setEditing(true)}>
          {t("todo.details.editDescription", "Edit description")}
        </button>
      )}
    </div>
  );
}
