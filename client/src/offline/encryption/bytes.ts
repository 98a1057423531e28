// Byte conversions of the encrypted fields: UTF-8 text, URL-safe base64 with padding, and the
// salt's hexadecimal form.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export const utf8Bytes = (text: string): Uint8Array<ArrayBuffer> => encoder.encode(text);
export const utf8Text = (bytes: Uint8Array): string => decoder.decode(bytes);

/** Base64 with "-" and "_" in place of "+" and "/", keeping the "=" padding. */
export function toBase64Url(bytes: Uint8Array): string {
  let binary = "";
  for (let index = 0; index < bytes.length; index += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(index, index + 0x8000));
  }
  return btoa(binary).replaceAll("+", "-").replaceAll("/", "_");
}

/** The bytes of URL-safe (or standard) base64; null when the text is not base64 at all. */
export function fromBase64Url(text: string): Uint8Array<ArrayBuffer> | null {
  let binary: string;
  try {
    binary = atob(text.replaceAll("-", "+").replaceAll("_", "/"));
  } catch {
    return null;
  }
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

const HEX_PAIRS = /^(?:[0-9a-fA-F]{2})*$/;

/** A salt's bytes: each pair of hexadecimal digits is one byte. */
export function hexToBytes(hex: string): Uint8Array<ArrayBuffer> {
  if (!HEX_PAIRS.test(hex)) throw new Error("The salt is not hexadecimal");
  const bytes = new Uint8Array(hex.length / 2);
  for (let index = 0; index < bytes.length; index += 1) {
    bytes[index] = Number.parseInt(hex.slice(index * 2, index * 2 + 2), 16);
  }
  return bytes;
}

/** Lowercase hexadecimal, two digits per byte. */
export const bytesToHex = (bytes: Uint8Array): string =>
  Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");

export const SALT_BYTES = 16;

/** A new salt: 16 bytes from the secure random source, as 32 lowercase hex digits. */
export const createSaltHex = (): string =>
  bytesToHex(crypto.getRandomValues(new Uint8Array(SALT_BYTES)));
