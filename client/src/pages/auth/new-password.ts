// The rule a new password must meet, shared by registration and the password reset.

const MIN_PASSWORD = 8;

/** What is wrong with a new password and its confirmation, or null when nothing is. Length is
 * counted in characters, not UTF-16 units. */
export function newPasswordProblem(
  password: string,
  confirmation: string,
): "tooShort" | "mismatch" | null {
  if ([...password].length < MIN_PASSWORD) return "tooShort";
  if (password !== confirmation) return "mismatch";
  return null;
}
