// The conditions area: numbered groups with their joiners, each holding condition rows with
// their type, target, period and filters.

import type { ConditionType, FilterField, Logic, PeriodType } from "@quorvel/domain";
import { GOAL_CATEGORIES } from "@quorvel/domain";
import { useId } from "react";
import { useTranslation } from "react-i18next";
import type { Text } from "../mutations";
import { ConfigureButton } from "./ConfigureButton";
import {
  PERIOD_OPTIONS,
  placeholderKeys,
  type ChoiceOption,
  type ConfigurableField,
  type ValueType,
} from "./configurable";
import {
  FIELDS_BY_TYPE,
  OPERATORS,
  type EditorAction,
  type EditorCondition,
  type EditorFilter,
  type EditorGroup,
} from "./editor-state";
import {
  CONDITION_TYPE_TEXT,
  filterFieldText,
  GROUP_COLOURS,
  ITEM_TYPE_TEXT,
  operatorText,
  PERIOD_TEXT,
} from "./texts";

type Dispatch = (action: EditorAction) => void;

function useText() {
  const { t } = useTranslation("common");
  return (text: Text, values?: Record<string, unknown>) =>
    t(text[0], { defaultValue: text[1], ...values });
}

function LogicToggle({
  value,
  label,
  onChange,
}: {
  value: Logic;
  label: string;
  onChange: (value: Logic) => void;
}) {
  return (
    <span className="goal-logic" role="group" aria-label={label}>
      {(["AND", "OR"] as const).map((logic) => (
        <button
          key={logic}
          type="button"
          aria-pressed={value === logic}
          onClick={() => onChange(logic)}
        >
          {logic}
        </button>
      ))}
    </span>
  );
}

const numberOf = (text: string) => (text.trim() === "" ? NaN : Number(text));

function FilterValue({
  filter,
  label,
  onChange,
}: {
  filter: EditorFilter;
  label: string;
  onChange: (value: unknown) => void;
}) {
  const text = useText();
  const { field, operator, value } = filter;
  if (field === "hashtags") {
    return (
      <input
        type="text"
        aria-label={label}
        placeholder={text(["goals.editor.tagsPlaceholder", "tag1, tag2"])}
        defaultValue={Array.isArray(value) ? value.join(", ") : ""}
        onChange={(event) =>
          onChange(
            event.target.value
              .split(",")
              .map((tag) => tag.trim())
              .filter((tag) => tag !== ""),
          )
        }
      />
    );
  }
  if (field === "finished_on_time") {
    return (
      <span className="goal-muted">
        {text(["goals.editor.automatic", "(applied automatically)"])}
      </span>
    );
  }
  if (field === "effort_category" || field === "item_type") {
    const options: [string, string][] =
      field === "item_type"
        ? ITEM_TYPE_TEXT.map(([v, t]) => [v, text(t)])
        : GOAL_CATEGORIES.map((c) => [c, text([`goals.category.${c}`, c.replace(/_/g, " ")])]);
    return (
      <select
        aria-label={label}
        value={String(value ?? "")}
        onChange={(e) => onChange(e.target.value)}
      >
        <option value="" disabled>
          {text(["goals.editor.selectValue", "Select value"])}
        </option>
        {options.map(([v, shown]) => (
          <option key={v} value={v}>
            {shown}
          </option>
        ))}
      </select>
    );
  }
  if (field === "contains_word") {
    return (
      <input
        type="text"
        aria-label={label}
        placeholder={text(["goals.editor.wordPlaceholder", "word"])}
        value={String(value ?? "")}
        onChange={(event) => onChange(event.target.value)}
      />
    );
  }
  if (operator === "between") {
    const pair = Array.isArray(value) ? value : [0, 0];
    return (
      <span className="goal-pair">
        {[0, 1].map((i) => (
          <input
            key={i}
            type="number"
            min={0}
            aria-label={`${label} ${i + 1}`}
            value={String(pair[i] ?? 0)}
            onChange={(event) => {
              const next = [...pair];
              next[i] = numberOf(event.target.value) || 0;
              onChange(next);
            }}
          />
        ))}
      </span>
    );
  }
  return (
    <input
      type="number"
      min={0}
      aria-label={label}
      value={typeof value === "number" ? String(value) : ""}
      onChange={(event) => onChange(numberOf(event.target.value) || 0)}
    />
  );
}

/** What the make-configurable button of a filter value stands for. */
function filterTarget(
  filter: EditorFilter,
  path: string,
  label: string,
): { type: ValueType; mode: "replace" | "template"; options?: ChoiceOption[] } {
  switch (filter.field) {
    case "hashtags":
      return { type: "tags", mode: "replace" };
    case "finished_on_time":
      return { type: "boolean", mode: "replace" };
    case "effort_category":
      return {
        type: "choice",
        mode: "replace",
        options: GOAL_CATEGORIES.map((c) => ({ value: c, label: c.replace(/_/g, " ") })),
      };
    case "item_type":
      return {
        type: "choice",
        mode: "replace",
        options: ITEM_TYPE_TEXT.map(([value, text]) => ({ value, label: text[1] })),
      };
    case "contains_word":
      return {
        type: "text",
        mode: placeholderKeys(filter.value).length > 0 ? "template" : "replace",
      };
    default:
      void path;
      void label;
      return { type: filter.operator === "between" ? "number_range" : "number", mode: "replace" };
  }
}

function ConditionRow({
  condition,
  group,
  index,
  fields,
  dispatch,
  removable,
}: {
  condition: EditorCondition;
  group: number;
  index: number;
  fields: ConfigurableField[];
  dispatch: Dispatch;
  removable: boolean;
}) {
  const text = useText();
  const id = useId();
  const at = { group, condition: index };
  const base = `conditions.${group}.conditions.${index}`;
  const counting = condition.type !== "all_items_finished";
  const numberLabel = text(["goals.editor.conditionNumber", "Condition {{n}}"], { n: index + 1 });
  return (
    <div className="goal-condition" role="group" aria-label={numberLabel}>
      <div className="goal-condition-line">
        <select
          aria-label={text(["goals.editor.conditionType", "Condition type"])}
          value={condition.type}
          onChange={(event) =>
            dispatch({ type: "conditionType", ...at, value: event.target.value as ConditionType })
          }
        >
          {(Object.keys(CONDITION_TYPE_TEXT) as ConditionType[]).map((type) => (
            <option key={type} value={type}>
              {text(CONDITION_TYPE_TEXT[type])}
            </option>
          ))}
        </select>
        {counting && (
          <>
            <input
              type="number"
              min={1}
              className="goal-number"
              aria-label={text(["goals.editor.target", "Target"])}
              value={condition.target_count}
              onChange={(event) =>
                dispatch({ type: "number", ...at, name: "target_count", value: event.target.value })
              }
            />
            <ConfigureButton
              fields={fields}
              dispatch={dispatch}
              target={{
                path: `${base}.target_count`,
                label: text(["goals.editor.target", "Target"]),
                type: "number",
                value: condition.target_count,
                mode: "replace",
              }}
            />
          </>
        )}
        {!counting && condition.period_type === null ? (
          <button
            type="button"
            className="goal-link-button"
            onClick={() => dispatch({ type: "period", ...at, value: "week" })}
          >
            {text(["goals.editor.inTotal", "in total"])}
          </button>
        ) : (
          <>
            {counting ? (
              <span>{text(["goals.editor.every", "every"])}</span>
            ) : (
              <button
                type="button"
                className="goal-link-button"
                title={text([
                  "goals.editor.switchToTotal",
                  "Switch to 'in total' (no time window)",
                ])}
                onClick={() => dispatch({ type: "period", ...at, value: null })}
              >
                {text(["goals.editor.every", "every"])}
              </button>
            )}
            {condition.period_type !== "year" && (
              <>
                <input
                  type="number"
                  min={1}
                  className="goal-number"
                  aria-label={text(["goals.editor.interval", "Period interval"])}
                  value={condition.period_interval}
                  onChange={(event) =>
                    dispatch({
                      type: "number",
                      ...at,
                      name: "period_interval",
                      value: event.target.value,
                    })
                  }
                />
                <ConfigureButton
                  fields={fields}
                  dispatch={dispatch}
                  target={{
                    path: `${base}.period_interval`,
                    label: text(["goals.editor.interval", "Period interval"]),
                    type: "number",
                    value: condition.period_interval,
                    mode: "replace",
                  }}
                />
              </>
            )}
            <select
              aria-label={text(["goals.editor.periodLabel", "Period"])}
              value={condition.period_type ?? "week"}
              onChange={(event) =>
                dispatch({ type: "period", ...at, value: event.target.value as PeriodType })
              }
            >
              {(Object.keys(PERIOD_TEXT) as PeriodType[]).map((period) => (
                <option key={period} value={period}>
                  {text(PERIOD_TEXT[period])}
                </option>
              ))}
            </select>
            <ConfigureButton
              fields={fields}
              dispatch={dispatch}
              target={{
                path: `${base}.period_type`,
                label: text(["goals.editor.periodLabel", "Period"]),
                type: "period_type",
                value: condition.period_type ?? "week",
                mode: "replace",
                options: PERIOD_OPTIONS,
              }}
            />
          </>
        )}
        {removable && (
          <button
            type="button"
            className="goal-remove"
            aria-label={text(["goals.editor.removeCondition", "Remove condition {{n}}"], {
              n: index + 1,
            })}
            onClick={() => dispatch({ type: "removeCondition", ...at })}
          >
            ×
          </button>
        )}
      </div>
      <div className="goal-filters" aria-labelledby={`${id}-filters`}>
        <h4 id={`${id}-filters`}>{text(["goals.editor.filters", "Filters"])}</h4>
        {condition.filters.length === 0 && (
          <p className="goal-muted">
            {text(["goals.editor.noFilters", "No filters — counts all matching items."])}
          </p>
        )}
        {condition.filters.length >= 2 && (
          <LogicToggle
            value={condition.filter_logic}
            label={text(["goals.editor.filterLogic", "Filter logic"])}
            onChange={(value) => dispatch({ type: "filterLogic", ...at, value })}
          />
        )}
        {condition.filters.map((filter, f) => {
          const fieldLabel = text(filterFieldText(filter.field, condition.type));
          const operators = OPERATORS[filter.field] ?? [];
          const target = filterTarget(filter, "", fieldLabel);
          return (
            <div className="goal-filter" key={`${f}-${filter.field}`}>
              <select
                aria-label={text(["goals.editor.filterField", "Filter field"])}
                value={filter.field}
                onChange={(event) =>
                  dispatch({
                    type: "filterField",
                    ...at,
                    filter: f,
                    value: event.target.value as FilterField,
                  })
                }
              >
                {FIELDS_BY_TYPE[condition.type].map((field) => (
                  <option key={field} value={field}>
                    {text(filterFieldText(field, condition.type))}
                  </option>
                ))}
              </select>
              {operators.length > 1 && (
                <select
                  aria-label={text(["goals.editor.operator", "Operator"])}
                  value={filter.operator}
                  onChange={(event) =>
                    dispatch({
                      type: "filterOperator",
                      ...at,
                      filter: f,
                      value: event.target.value,
                    })
                  }
                >
                  {operators.map((operator) => (
                    <option key={operator} value={operator}>
                      {text(operatorText(operator, filter.field))}
                    </option>
                  ))}
                </select>
              )}
              <FilterValue
                filter={filter}
                label={fieldLabel}
                onChange={(value) => dispatch({ type: "filterValue", ...at, filter: f, value })}
              />
              <ConfigureButton
                fields={fields}
                dispatch={dispatch}
                target={{
                  path: `${base}.filters.${f}.value`,
                  label: fieldLabel,
                  value: filter.value,
                  ...target,
                }}
              />
              <button
                type="button"
                className="goal-remove"
                aria-label={text(["goals.editor.removeFilter", "Remove filter {{n}}"], {
                  n: f + 1,
                })}
                onClick={() => dispatch({ type: "removeFilter", ...at, filter: f })}
              >
                ×
              </button>
            </div>
          );
        })}
        <button
          type="button"
          className="goal-link-button"
          onClick={() => dispatch({ type: "addFilter", ...at })}
        >
          + {text(["goals.editor.addFilter", "Add filter"])}
        </button>
      </div>
    </div>
  );
}

export function ConditionGroups({
  groups,
  fields,
  dispatch,
}: {
  groups: EditorGroup[];
  fields: ConfigurableField[];
  dispatch: Dispatch;
}) {
  const text = useText();
  return (
    <section className="goal-conditions" aria-labelledby="goal-conditions-title">
      <h3 id="goal-conditions-title">{text(["goals.editor.conditions", "Conditions"])}</h3>
      {groups.length > 1 && (
        <p className="goal-muted">
          {text(["goals.editor.andBeforeOr", "AND binds before OR — add a group to override"])}
        </p>
      )}
      {groups.map((group, g) => {
        const groupLabel = text(["goals.editor.group", "Group {{n}}"], { n: g + 1 });
        const removableGroup = g > 0;
        return (
          <div key={g} className="goal-group-wrap">
            {g > 0 && (
              <LogicToggle
                value={group.logic_op ?? "AND"}
                label={text(["goals.editor.groupJoiner", "Joiner before group {{n}}"], {
                  n: g + 1,
                })}
                onChange={(value) => dispatch({ type: "groupJoiner", group: g, value })}
              />
            )}
            <div
              className="goal-group"
              data-colour={GROUP_COLOURS[g % GROUP_COLOURS.length]}
              role="group"
              aria-label={groupLabel}
            >
              <div className="goal-group-head">
                <span className="goal-group-number">{g + 1}</span>
                {group.conditions.length > 1 && (
                  <LogicToggle
                    value={group.inner_logic}
                    label={text(["goals.editor.innerLogic", "Logic inside group {{n}}"], {
                      n: g + 1,
                    })}
                    onChange={(value) => dispatch({ type: "innerLogic", group: g, value })}
                  />
                )}
                {removableGroup && (
                  <button
                    type="button"
                    className="goal-remove"
                    aria-label={text(["goals.editor.removeGroup", "Remove group {{n}}"], {
                      n: g + 1,
                    })}
                    onClick={() => dispatch({ type: "removeGroup", group: g })}
                  >
                    ×
                  </button>
                )}
              </div>
              {group.conditions.map((condition, c) => (
                <div key={c}>
                  {c > 0 && <span className="goal-joiner">{group.inner_logic}</span>}
                  <ConditionRow
                    condition={condition}
                    group={g}
                    index={c}
                    fields={fields}
                    dispatch={dispatch}
                    removable={group.conditions.length > 1 || removableGroup}
                  />
                </div>
              ))}
              <button
                type="button"
                className="goal-link-button"
                onClick={() => dispatch({ type: "addCondition", group: g })}
              >
                + {text(["goals.editor.addCondition", "Add condition to group"])}
              </button>
            </div>
          </div>
        );
      })}
      <button type="button" className="goal-button" onClick={() => dispatch({ type: "addGroup" })}>
        + {text(["goals.editor.addGroup", "Add group"])}
      </button>
    </section>
  );
}
