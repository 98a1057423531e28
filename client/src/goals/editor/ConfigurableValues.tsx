// The configurable values panel: each field's label, type or key and default value. With the
// advanced controls the label is editable, the field can be moved (dragged by its handle, with
// the pointer or the keyboard) and removed.

import { useTranslation } from "react-i18next";
import { VALUE_TYPE_NAMES, type ConfigurableField } from "./configurable";
import type { EditorAction } from "./editor-state";
import { SortableRow, SortableValues } from "./SortableValues";
import { ValueInput } from "./ValueInput";

export function ConfigurableValues({
  fields,
  advanced,
  dispatch,
}: {
  fields: ConfigurableField[];
  advanced: boolean;
  dispatch: (action: EditorAction) => void;
}) {
  const { t } = useTranslation("common");
  if (fields.length === 0) return null;
  const count =
    fields.length === 1
      ? t("goals.editor.oneValue", "1 value")
      : t("goals.editor.values", { defaultValue: "{{n}} values", n: fields.length });
  return (
    <section className="goal-panel goal-values" aria-labelledby="goal-values-title">
      <header className="goal-panel-head">
        <h3 id="goal-values-title">
          {t("goals.editor.configurableValues", "Configurable values")}
        </h3>
        <span className="goal-badge">{count}</span>
      </header>
      <SortableValues fields={fields} advanced={advanced} dispatch={dispatch}>
        {fields.map((field) => {
          const defaultLabel = t("goals.editor.defaultFor", {
            defaultValue: "Default value for {{label}}",
            label: field.label,
          });
          return (
            <SortableRow
              key={field.key}
              id={field.key}
              label={field.label}
              movable={advanced && fields.length > 1}
            >
              {(handle) =>
                advanced ? (
                  <>
                    {handle}
                    <input
                      type="text"
                      aria-label={t("goals.editor.labelFor", {
                        defaultValue: "Configurable value label for {{label}}",
                        label: field.label,
                      })}
                      value={field.label}
                      onChange={(event) =>
                        dispatch({ type: "fieldLabel", key: field.key, value: event.target.value })
                      }
                    />
                    <ValueInput
                      field={field}
                      value={field.default_value}
                      label={defaultLabel}
                      onChange={(value) =>
                        dispatch({ type: "fieldDefault", key: field.key, value })
                      }
                    />
                    <code className="goal-key">{`{{${field.key}}}`}</code>
                    <button
                      type="button"
                      className="goal-remove"
                      aria-label={t("goals.editor.removeValue", {
                        defaultValue: "Remove {{label}}",
                        label: field.label,
                      })}
                      onClick={() => dispatch({ type: "removeField", key: field.key })}
                    >
                      ×
                    </button>
                  </>
                ) : (
                  <>
                    <span className="goal-value-label">{field.label}</span>
                    <span className="goal-muted">
                      {t(`goals.valueType.${field.value_type}`, VALUE_TYPE_NAMES[field.value_type])}
                    </span>
                    <ValueInput
                      field={field}
                      value={field.default_value}
                      label={defaultLabel}
                      onChange={(value) =>
                        dispatch({ type: "fieldDefault", key: field.key, value })
                      }
                    />
                  </>
                )
              }
            </SortableRow>
          );
        })}
      </SortableValues>
    </section>
  );
}
