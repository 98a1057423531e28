// The rows of the sidebar's "Done" and "Logs" blocks: a title (masked while a private item is
// locked) and a time of day.

import { parseTimestamp, type LogItem, type Todo } from "@quorvel/domain";
import { clockOfMinute } from "../tasks/timeline/clusters";
import { MASKED_TITLE } from "../tasks/timeline/marks";

export interface SidebarItem {
  id: number;
  title: string;
  time: string;
  locked: boolean;
}

function clockOf(stamp: unknown): string {
  const at = parseTimestamp(stamp);
  if (at === null) return "";
  const date = new Date(at);
  return clockOfMinute(date.getHours() * 60 + date.getMinutes());
}

const titleOf = (value: unknown, locked: boolean) =>
  locked ? MASKED_TITLE : typeof value === "string" ? value : "";

export function doneRows(items: readonly Todo[], hasKey: boolean): SidebarItem[] {
  return items.map((todo) => {
    const locked = todo.privacy === "private" && !hasKey;
    return {
      id: todo.id,
      title: titleOf(todo.title, locked),
      time: clockOf(todo.completed_at),
      locked,
    };
  });
}

export function logRows(items: readonly LogItem[], hasKey: boolean): SidebarItem[] {
  return items.map((item) => {
    const locked = item.privacy === "private" && (!hasKey || item._decrypted === false);
    const time =
      typeof item.logged_time === "string" && item.logged_time !== ""
        ? item.logged_time.slice(0, 5)
        : clockOf(item.created_at);
    return { id: item.id, title: titleOf(item.title, locked), time, locked };
  });
}
