import { useTranslation } from "react-i18next";
import { bindsPath, type ConfigurableField, type ConfigurableTarget } from "./configurable";
import type { EditorAction } from "./editor-state";

/** The `{}` button beside a value: makes it a configurable value, or stops that. */
export function ConfigureButton({
  target,
  fields,
  dispatch,
}: {
  target: ConfigurableTarget;
  fields: ConfigurableField[];
  dispatch: (action: EditorAction) => void;
}) {
  const { t } = useTranslation("common");
  const bound = bindsPath(fields, target.path);
  return (
    <button
      type="button"
      className="goal-configure"
      aria-pressed={bound}
      aria-label={t("goals.editor.makeConfigurable", {
        defaultValue: "Make {{label}} configurable",
        label: target.label,
      })}
      title={t("goals.editor.makeConfigurable", {
        defaultValue: "Make {{label}} configurable",
        label: target.label,
      })}
      onClick={() => dispatch({ type: "toggleConfigurable", target })}
    >
      {"{}"}
    </button>
  );
}
