import type { Migration } from "./db.js";

/**
 * The service's schema, step by step. Append new steps with a larger id (e.g. "0001_users");
 * never edit a step that has shipped.
 */
export const MIGRATIONS: readonly Migration[] = [];
