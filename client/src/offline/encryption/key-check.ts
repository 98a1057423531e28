// The fixed text whose token the service keeps as `key_check`: a passphrase is right exactly when
// that token decrypts to this text. Setup and unlock must agree on it, so it never changes.
export const KEY_CHECK_TEXT = "quorvel-key-check-v1";
