// Every error answers in the contract's shape: {"detail": "text"} for plain failures, or
// {"detail": {"message", "code"}} when the client may act on a machine code. Messages follow the
// request's language; no stack trace or internal text ever reaches the client.

import type { FastifyError, FastifyInstance, FastifyRequest } from "fastify";
import type { ErrorObject } from "ajv";
import { requestLocale } from "./locale.js";
import { translate, type MessageKey } from "./messages.js";

export type ErrorBody = { detail: string } | { detail: { message: string; code: string } };

/** A refusal a route raises on purpose; the error handler renders it in the request's language. */
export class ApiFailure extends Error {
  constructor(
    readonly status: number,
    readonly messageKey: MessageKey,
    readonly code?: string,
    readonly params: Record<string, string> = {},
  ) {
    super(messageKey);
    this.name = "ApiFailure";
  }
}

export function notAuthenticated(): ApiFailure {
  return new ApiFailure(401, "notAuthenticated", "auth.error.notAuthenticated");
}

export function errorBody(
  request: FastifyRequest,
  key: MessageKey,
  code?: string,
  params?: Record<string, string>,
): ErrorBody {
  const message = translate(key, requestLocale(request.headers), params);
  return code === undefined ? { detail: message } : { detail: { message, code } };
}

const FRAMEWORK_ERRORS: Record<string, MessageKey> = {
  FST_ERR_CTP_INVALID_JSON_BODY: "malformedJson",
  FST_ERR_CTP_EMPTY_JSON_BODY: "malformedJson",
  FST_ERR_CTP_BODY_TOO_LARGE: "bodyTooLarge",
  FST_ERR_CTP_INVALID_MEDIA_TYPE: "unsupportedMediaType",
  FST_ERR_CTP_INVALID_CONTENT_LENGTH: "badRequest",
};

/** Names the first field a schema refused, the way a person reads it ("preferences.x"). */
function validationFailure(errors: readonly ErrorObject[]): {
  key: MessageKey;
  params: Record<string, string>;
} {
  const error = errors[0];
  if (!error) return { key: "invalidBody", params: {} };
  const path = error.instancePath.replace(/^\//, "").replaceAll("/", ".");
  if (error.keyword === "required") {
    const missing = String(error.params.missingProperty ?? "");
    return { key: "invalidField", params: { field: path ? `${path}.${missing}` : missing } };
  }
  if (error.keyword === "additionalProperties") {
    const extra = String(error.params.additionalProperty ?? "");
    return { key: "unknownField", params: { field: path ? `${path}.${extra}` : extra } };
  }
  if (path === "") return { key: "invalidBody", params: {} };
  return { key: "invalidField", params: { field: path } };
}

export function installErrorHandler(app: FastifyInstance): void {
  app.setErrorHandler((error: FastifyError, request, reply) => {
    if (error instanceof ApiFailure) {
      return reply
        .code(error.status)
        .send(errorBody(request, error.messageKey, error.code, error.params));
    }
    if (error.validation) {
      const { key, params } = validationFailure(error.validation as ErrorObject[]);
      return reply.code(422).send(errorBody(request, key, `request.error.${key}`, params));
    }
    const status = error.statusCode ?? 500;
    if (status >= 400 && status < 500) {
      const known = FRAMEWORK_ERRORS[error.code];
      const key = known ?? (error instanceof SyntaxError ? "malformedJson" : "badRequest");
      return reply.code(status).send(errorBody(request, key));
    }
    request.log.error({ err: error }, "request failed");
    return reply.code(500).send(errorBody(request, "internalError"));
  });
}
