// What a profile change may set, field by field: the user-record columns below, and single
// preferences ("preferences.<name>") under exactly the rules of PATCH "/users/me/preferences".
// A pushed change is held to these as strictly as the settings routes.

import { Ajv, type ValidateFunction } from "ajv";
import { preferencesPatchSchema } from "./preferences.js";
import { BODY_VALIDATOR_OPTIONS } from "./validation.js";

const orNull = <T extends object>(schema: T) => ({ anyOf: [schema, { type: "null" }] }) as const;

export const profileColumnsSchema = {
  type: "object",
  additionalProperties: false,
  properties: {
    display_name: orNull({ type: "string", maxLength: 100 }),
    avatar_kind: orNull({ type: "string", enum: ["upload", "generated"] }),
    // A picture on the web or on this service; never a script, data or protocol-relative URL.
    avatar_url: orNull({
      type: "string",
      maxLength: 2048,
      pattern: "^(?:https?://[^\\s\\\\]+|/(?![/\\\\])[^\\s\\\\]*)$",
    }),
    avatar_style: orNull({ type: "string", pattern: "^[a-z0-9-]{1,32}$" }),
    avatar_seed: orNull({ type: "string", maxLength: 128 }),
  },
} as const;

const PREFERENCE = "preferences.";

let validators: { columns: ValidateFunction; preferences: ValidateFunction } | null = null;

function compiled() {
  if (!validators) {
    const ajv = new Ajv(BODY_VALIDATOR_OPTIONS);
    validators = {
      columns: ajv.compile(profileColumnsSchema),
      preferences: ajv.compile(preferencesPatchSchema),
    };
  }
  return validators;
}

/** Whether one field of a profile change, with its value, is acceptable. */
export function isValidProfileField(field: string, value: unknown): boolean {
  const { columns, preferences } = compiled();
  if (!field.startsWith(PREFERENCE)) return columns({ [field]: value });
  const name = field.slice(PREFERENCE.length);
  // Built with defineProperty so that a name such as "__proto__" stays a plain own key.
  const single = Object.defineProperty({}, name, { value, enumerable: true });
  return name !== "" && preferences(single);
}
