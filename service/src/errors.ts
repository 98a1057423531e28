// Every error answers in the contract's shape: {"detail": "..."}.

import type { FastifyError, FastifyInstance } from "fastify";

export const NOT_FOUND_DETAIL = "Not Found";

export function detail(message: string): { detail: string } {
  return { detail: message };
}

function clientErrorDetail(error: FastifyError): string {
  switch (error.code) {
    case "FST_ERR_CTP_INVALID_JSON_BODY":
    case "FST_ERR_CTP_EMPTY_JSON_BODY":
      return "Malformed JSON body";
    case "FST_ERR_CTP_BODY_TOO_LARGE":
      return "Request body is too large";
    case "FST_ERR_CTP_INVALID_MEDIA_TYPE":
      return "Unsupported content type";
    default:
      return error instanceof SyntaxError ? "Malformed JSON body" : error.message;
  }
}

export function installErrorHandler(app: FastifyInstance): void {
  app.setErrorHandler((error: FastifyError, request, reply) => {
    const status = error.statusCode ?? 500;
    if (status >= 400 && status < 500) {
      return reply.code(status).send(detail(clientErrorDetail(error)));
    }
    request.log.error({ err: error }, "request failed");
    return reply.code(500).send(detail("Internal Server Error"));
  });
}
