import { proofToken as solvedToken } from "../../packages/test-support/proof-of-work";

/** A solved proof of work's token from the service at `origin`. */
export function proofToken(origin: string, context: string): Promise<string> {
  return solvedToken(
    async (path, body) =>
      (
        await fetch(
          `${origin}/app/api${path}`,
          body
            ? {
                method: "POST",
                headers: { "content-type": "application/json" },
                body: JSON.stringify(body),
              }
            : {},
        )
      ).json(),
    context,
  );
}
