// Set by a successful sign-in or registration; the welcome toast consumes it once the new user
// is known. Storage failures are ignored: the toast is then simply not shown.

export const JUST_SIGNED_IN_KEY = "zul.just_logged_in";

export function markJustSignedIn(): void {
  try {
    window.sessionStorage.setItem(JUST_SIGNED_IN_KEY, "1");
  } catch {
    // ignored
  }
}

export function clearJustSignedIn(): void {
  try {
    window.sessionStorage.removeItem(JUST_SIGNED_IN_KEY);
  } catch {
    // ignored
  }
}

/** Removes the flag and tells whether it was there. */
export function takeJustSignedIn(): boolean {
  try {
    const present = window.sessionStorage.getItem(JUST_SIGNED_IN_KEY) !== null;
    if (present) window.sessionStorage.removeItem(JUST_SIGNED_IN_KEY);
    return present;
  } catch {
    return false;
  }
}

/** Whether the flag is there, leaving it for the welcome toast. */
export function isJustSignedIn(): boolean {
  try {
    return window.sessionStorage.getItem(JUST_SIGNED_IN_KEY) !== null;
  } catch {
    return false;
  }
}
