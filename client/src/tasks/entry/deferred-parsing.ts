// Tasks created offline are owed their date parsing: the screen remembers each one's id with the
// text as typed, and parses them once the client is online again.

import type { ParsedEntry } from "./date-parse";
import { entryFields, type EntryFields } from "./entry-fields";

/** Whether a task created now is owed a parse: created offline, with no date chosen by hand. */
export const owesParse = (online: boolean, chosenDueDate: string | null): boolean =>
  !online && !chosenDueDate;

export interface DeferredParseDeps {
  isOnline: () => boolean;
  parse: (text: string) => Promise<ParsedEntry>;
  /** Updates the task with the parsed title and dates. */
  update: (id: number, fields: EntryFields) => Promise<unknown>;
  log: (message: string, error?: unknown) => void;
}

export class DeferredParses {
  /** task id → the text as typed */
  private readonly owed = new Map<number, string>();
  private running: Promise<void> | null = null;

  owe(id: number, text: string): void {
    this.owed.set(id, text);
  }

  /** The owed parses, in the order they were owed. */
  pending(): [number, string][] {
    return [...this.owed];
  }

  /** Parses every owed text while online and updates its task; a task whose parse or update
   * fails stays owed. Calls made while a run is going join that run. */
  settle(deps: DeferredParseDeps): Promise<void> {
    this.running ??= this.run(deps).finally(() => {
      this.running = null;
    });
    return this.running;
  }

  private async run(deps: DeferredParseDeps): Promise<void> {
    for (const [id, text] of this.pending()) {
      if (!deps.isOnline()) return;
      try {
        const parsed = await deps.parse(text);
        if (parsed.requestFailed) throw new Error("The date-phrase request failed");
        await deps.update(id, entryFields(parsed));
        // The text may have been owed again meanwhile; only the parsed one is settled.
        if (this.owed.get(id) === text) this.owed.delete(id);
      } catch (error) {
        deps.log("Deferred date parsing failed", error);
      }
    }
  }
}
