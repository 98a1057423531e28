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

export function OpenLogItemDialog({ item, onClose }: { item: LogItem; onClose: () => void }) {
  const preferences = readPreferences(useCurrentUser().data?.preferences);
  const { coaches } = useStripLists();
  const { hasKey } = useEncryption();
  const update = useUpdateLogItem();
  const remove = useDeleteLogItem();
  return (
    <LogItemDialog
      item={item}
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

/** Opening a log item from a list of the screen; the dialog closes when the item leaves it. */
export function useLogItemOpening(items: readonly LogItem[] | undefined) {
  const [opened, setOpened] = useState<string | number | null>(null);
  const open = useCallback(
    (id: number) => {
      const item = items?.find((found) => found.id === id);
      if (item) setOpened(identityOf(item));
    },
    [items],
  );
  const shown = opened === null ? undefined : items?.find((item) => identityOf(item) === opened);
  // Gone from the list (deleted, moved to another day): closed for good, not reopened on return.
  if (opened !== null && items && !shown) setOpened(null);
  const dialog = shown ? <OpenLogItemDialog item={shown} onClose={() => setOpened(null)} /> : null;
  return { open, dialog };
}
