// The log item dialog as the home screen opens it: bound to the signed-in user's coaches, week
// start, passphrase and the change and delete operations.

import type { LogItem } from "@quorvel/domain";
import { useCallback, useState } from "react";
import { useStripLists } from "../home/strip-queries";
import { useCurrentUser } from "../lib/auth/current-user";
import { readPreferences } from "../lib/auth/preferences";
import { useEncryption } from "../offline/encryption";
import { LogItemDialog } from "./LogItemDialog";
import { useDeleteLogItem, useUpdateLogItem } from "./use-log-item-changes";

export function OpenLogItemDialog({
  item,
  vanished,
  onClose,
}: {
  item: LogItem;
  vanished: boolean;
  onClose: () => void;
}) {
  const preferences = readPreferences(useCurrentUser().data?.preferences);
  const { coaches } = useStripLists();
  const { hasKey } = useEncryption();
  const update = useUpdateLogItem();
  const remove = useDeleteLogItem();
  return (
    <LogItemDialog
      item={item}
      vanished={vanished}
      hasKey={hasKey}
      coaches={coaches}
      weekStartsOn={preferences.week_start_day === "sunday" ? 0 : 1}
      onClose={onClose}
      onSave={(changes) => update(item.id, changes)}
      onDelete={() => remove(item.id)}
    />
  );
}

/** The item a list opens is followed by its client id, which a sync does not change. */
const identityOf = (item: LogItem) => item.client_id ?? item.id;

/**
 * Opening a log item from a list of the screen. When the item leaves the list while its dialog
 * is open (deleted or moved to another day elsewhere), the dialog stays with the last version and
 * says so, rather than closing over what the user typed.
 */
export function useLogItemOpening(items: readonly LogItem[] | undefined) {
  const [opened, setOpened] = useState<LogItem | null>(null);
  const open = useCallback(
    (id: number) => setOpened(items?.find((found) => found.id === id) ?? null),
    [items],
  );
  const live =
    opened === null ? undefined : items?.find((item) => identityOf(item) === identityOf(opened));
  if (live && live !== opened) setOpened(live);
  const dialog = opened ? (
    <OpenLogItemDialog
      item={live ?? opened}
      vanished={items !== undefined && !live}
      onClose={() => setOpened(null)}
    />
  ) : null;
  return { open, dialog };
}
