// Making a private copy of a goal from an export: pasted text or a chosen file. A bad export is
// refused with the message that names what is wrong, and nothing is created.

import { useState } from "react";
import { useTranslation } from "react-i18next";
import { parseGoalImport } from "../editor/goal-transfer";
import type { GoalChanges } from "../use-goals";
import { useMessage } from "../views/use-message";

export function ImportDrawer({
  online,
  changes,
  onDone,
}: {
  online: boolean;
  changes: GoalChanges;
  onDone: () => void;
}) {
  const { t } = useTranslation("common");
  const { render } = useMessage();
  const [text, setText] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const create = async (source: string) => {
    const result = parseGoalImport(source);
    if (!result.ok) {
      setError(render(result.message));
      return;
    }
    setBusy(true);
    try {
      await changes.create(result.goal);
      setText("");
      setError(null);
      onDone();
    } catch (failure) {
      setError(
        failure instanceof Error && failure.message
          ? failure.message
          : t("goals.createError", "Failed to create goal"),
      );
    } finally {
      setBusy(false);
    }
  };
  return (
    <section className="goal-panel goal-import" aria-labelledby="goal-import-title">
      <h2 id="goal-import-title">{t("goals.library.paste", "Paste goal JSON")}</h2>
      <p className="goal-muted">
        {t(
          "goals.library.pasteText",
          "Create a private copy from JSON copied out of another goal library.",
        )}
      </p>
      <label className="goal-field">
        <span>{t("goals.library.jsonLabel", "Goal JSON")}</span>
        <textarea
          rows={8}
          placeholder="{ ... }"
          value={text}
          aria-invalid={error !== null}
          aria-describedby={error ? "goal-import-error" : undefined}
          onChange={(event) => {
            setText(event.target.value);
            setError(null);
          }}
        />
      </label>
      {error && (
        <p id="goal-import-error" className="goal-error" role="alert">
          {error}
        </p>
      )}
      <div className="goal-actions">
        <label className="goal-button goal-file">
          {t("goals.library.importFile", "Import JSON file")}
          <input
            type="file"
            accept="application/json,.json"
            disabled={!online || busy}
            onChange={(event) => {
              const file = event.target.files?.[0];
              event.target.value = "";
              if (!file) return;
              void file.text().then((content) => {
                setText(content);
                return create(content);
              });
            }}
          />
        </label>
        <button
          type="button"
          className="goal-button goal-primary"
          disabled={text.trim() === "" || !online || busy}
          onClick={() => void create(text)}
        >
          {t("goals.editor.createTitle", "Create goal")}
        </button>
      </div>
    </section>
  );
}
