// Client-side encryption of private items: Fernet tokens under a key derived from the session's
// passphrase, the helpers that encrypt and decrypt records, and the state around the passphrase.
// Its dialog and the privacy choice are in components/encryption/.

export { createSaltHex, bytesToHex, hexToBytes } from "./bytes";
export { deriveItemKey, forgetDerivedKeys, PBKDF2_ITERATIONS, type ItemKey } from "./derived-keys";
export {
  AES_FAILED,
  decryptField,
  encryptField,
  HMAC_FAILED,
  INVALID_VERSION,
  isOwnToken,
  looksEncrypted,
  NOT_BASE64,
  TOKEN_TOO_SHORT,
} from "./fernet";
export { KEY_CHECK_TEXT } from "./key-check";
export { isLockedItem, LOCKED_TITLE, lockedTitle } from "./locked";
export {
  decryptLogItems,
  decryptTodoLists,
  decryptTodoTree,
  type EncryptableRecord,
} from "./decrypt-records";
export {
  encryptSubtaskTexts,
  encryptTitleAndDescription,
  type SubtaskTexts,
} from "./encrypt-records";
export {
  encryptedDetailPatch,
  LOG_ITEM_KEY_REQUIRED,
  PRIVATE_KEY_REQUIRED,
  TODO_KEY_REQUIRED,
  type DetailPatchInput,
} from "./detail-patch";
export {
  PASSPHRASE_KEY,
  readSessionEncryption,
  SALT_KEY,
  type SessionEncryption,
} from "./session-storage";
export {
  fetchKeyStatus,
  KEY_STATUS_KEY,
  keyStatusQueryKey,
  type EncryptionKeyStatus,
} from "./key-status";
export { useEncryption, type EncryptionState } from "./encryption-context";
export { EncryptionProvider } from "./EncryptionProvider";
export { PRIVACY_VALUES, type Privacy } from "./privacy-choice";
