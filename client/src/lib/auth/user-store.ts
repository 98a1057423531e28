// What this window keeps about the signed-in user outside the query cache: the user of the last
// answer, so that a start without the service opens the user's screens, and the encryption
// passphrase. The foundation declares the store; the offline layer registers its own at start-up
// (main.tsx), so that nothing here loads the local database.

import type { User } from "./user";

/** Where the current user is kept between visits. */
export interface CurrentUserStore {
  save(user: User): Promise<unknown>;
  /** The kept record; the caller checks that it looks like a user. */
  read(): Promise<unknown>;
  /** Forgets the kept user (sign-out, a rejected session, another user signing in). */
  forget(): Promise<unknown>;
}

export interface UserStore extends CurrentUserStore {
  /** Forgets the encryption passphrase and the keys derived from it (sign-out). */
  forgetPassphrase(): void;
}

/** Until a store is registered nothing is kept: a page or a test without the offline layer. */
const NOTHING_KEPT: UserStore = {
  save: async () => {},
  read: async () => null,
  forget: async () => {},
  forgetPassphrase: () => {},
};

let registered: UserStore = NOTHING_KEPT;

export function registerUserStore(store: UserStore): void {
  registered = store;
}

export const userStore = (): UserStore => registered;
