// One input for a configurable value of any type: the editor's default values and the values
// a person adopts a goal with.

import { useTranslation } from "react-i18next";
import { PERIOD_OPTIONS, type ConfigurableField } from "./configurable";

const numbersIn = (text: string) =>
  text
    .split(",")
    .map((part) => part.trim())
    .filter((part) => part !== "")
    .map(Number)
    .filter(Number.isFinite);

const tagsIn = (text: string) =>
  text
    .split(",")
    .map((part) => part.trim().replace(/^#/, ""))
    .filter((part) => part !== "");

export function ValueInput({
  field,
  value,
  label,
  onChange,
}: {
  field: ConfigurableField;
  value: unknown;
  label: string;
  onChange: (value: unknown) => void;
}) {
  const { t } = useTranslation("common");
  const type = field.value_type;
  const options =
    field.options ?? (type === "period_type" ? PERIOD_OPTIONS : type === "choice" ? [] : null);
  if (type === "tags" || type === "number_range") {
    return (
      <input
        type="text"
        aria-label={label}
        defaultValue={Array.isArray(value) ? value.join(", ") : ""}
        onChange={(event) =>
          onChange(type === "tags" ? tagsIn(event.target.value) : numbersIn(event.target.value))
        }
      />
    );
  }
  if (options !== null) {
    const current = value === null || value === undefined ? "" : String(value);
    const extra = current !== "" && !options.some((option) => option.value === current);
    return (
      <select
        aria-label={label}
        value={current}
        onChange={(event) => {
          const text = event.target.value;
          if (type === "number" && Number.isFinite(Number(text)) && text !== "")
            onChange(Number(text));
          else if (type === "boolean") onChange(text === "true");
          else onChange(text);
        }}
      >
        <option value="">{t("goals.editor.selectValue", "Select value")}</option>
        {extra && <option value={current}>{current}</option>}
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    );
  }
  if (type === "boolean") {
    return (
      <input
        type="checkbox"
        aria-label={label}
        checked={value === true}
        onChange={(event) => onChange(event.target.checked)}
      />
    );
  }
  if (type === "number") {
    return (
      <input
        type="number"
        aria-label={label}
        value={typeof value === "number" ? String(value) : ""}
        onChange={(event) => {
          const text = event.target.value.trim();
          onChange(text === "" || !Number.isFinite(Number(text)) ? null : Number(text));
        }}
      />
    );
  }
  return (
    <input
      type={type === "date" ? "date" : "text"}
      aria-label={label}
      value={typeof value === "string" ? value : ""}
      onChange={(event) => onChange(event.target.value)}
    />
  );
}
