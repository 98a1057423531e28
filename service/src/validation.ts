// Request validation. Bodies are checked exactly as sent (a number is never taken for a text);
// query strings and path parameters, which are always text on the wire, are converted.

import { Ajv, type Options } from "ajv";
import type { FastifyInstance } from "fastify";

/** How request bodies, and fields checked outside a route schema, are validated. */
export const BODY_VALIDATOR_OPTIONS: Options = {
  coerceTypes: false,
  removeAdditional: false,
  useDefaults: false,
  allErrors: false,
  allowUnionTypes: true,
  strict: true,
};

export function installValidators(app: FastifyInstance): void {
  const bodies = new Ajv(BODY_VALIDATOR_OPTIONS);
  const parameters = new Ajv({
    coerceTypes: "array",
    removeAdditional: true,
    useDefaults: true,
    allErrors: false,
    allowUnionTypes: true,
  });
  app.setValidatorCompiler(({ schema, httpPart }) =>
    (httpPart === "body" ? bodies : parameters).compile(schema),
  );
}
