// One push per database at a time, across the tabs of the client too: two overlapping pushes
// would send the same operations twice and could put an applied one back into the outbox.

const LOCK_NAME = "quorvel-offline:push";
const chains = new WeakMap<object, Promise<unknown>>();

interface LockManagerLike {
  request<T>(name: string, callback: () => Promise<T>): Promise<T>;
}

const platformLocks = (): LockManagerLike | null => {
  const locks = (globalThis as { navigator?: { locks?: LockManagerLike } }).navigator?.locks;
  return locks && typeof locks.request === "function" ? locks : null;
};

/** Runs `push` once every earlier push of this database has ended. */
export function exclusivePush<T>(database: object, push: () => Promise<T>): Promise<T> {
  const locks = platformLocks();
  const previous = chains.get(database) ?? Promise.resolve();
  const run = previous.then(
    () => (locks ? locks.request(LOCK_NAME, push) : push()),
    () => (locks ? locks.request(LOCK_NAME, push) : push()),
  );
  chains.set(
    database,
    run.catch(() => undefined),
  );
  return run;
}
