// Operations currently being sent. A profile change made meanwhile must not be merged into one of
// them: its result would remove the entry, and the change with it.

const sending = new Set<string>();

export const isInFlight = (operationId: string) => sending.has(operationId);

export async function whileSending<T>(operationIds: string[], send: () => Promise<T>): Promise<T> {
  for (const id of operationIds) sending.add(id);
  try {
    return await send();
  } finally {
    for (const id of operationIds) sending.delete(id);
  }
}
