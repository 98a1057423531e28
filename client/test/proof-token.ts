// The stand-in of the client's tests asks for proofs of difficulty 0, so any nonce solves one.

export async function proofToken(origin: string, context: string): Promise<string> {
  const challenge = (await (
    await fetch(`${origin}/app/api/auth/pow/challenge?context=${context}`)
  ).json()) as { challenge_id: string };
  const verified = await fetch(`${origin}/app/api/auth/pow/verify`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ challenge_id: challenge.challenge_id, nonce: "0", context }),
  });
  return ((await verified.json()) as { token: string }).token;
}
