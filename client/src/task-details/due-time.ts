// The due time as typed into the details: HH:MM (or H:MM, or with seconds) is stored as HH:MM:SS;
// an empty field clears it; anything else is refused and the typed text stays for correcting.

export type DueTimeInput = { ok: true; time: string | null } | { ok: false };

export function parseDueTime(text: string): DueTimeInput {
  const trimmed = text.trim();
  if (trimmed === "") return { ok: true, time: null };
  const match = /^(\d{1,2}):(\d{2})(?::(\d{2}))?$/.exec(trimmed);
  if (!match) return { ok: false };
  const [hours, minutes, seconds] = [match[1], match[2], match[3] ?? "00"].map(Number) as [
    number,
    number,
    number,
  ];
  if (hours > 23 || minutes > 59 || seconds > 59) return { ok: false };
  const pad = (value: number) => String(value).padStart(2, "0");
  return { ok: true, time: `${pad(hours)}:${pad(minutes)}:${pad(seconds)}` };
}

/** The stored time as the field shows it: HH:MM. */
export const shownDueTime = (time: unknown): string =>
  typeof time === "string" && time.length >= 5 ? time.slice(0, 5) : "";
