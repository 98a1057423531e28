// The desktop build, embedded in the shell: requests go over the shell's HTTP bridge and the
// session is a token kept in local storage.

import { loadBridgeFetch } from "./bridge/load-bridge-fetch";
import { browserConnectivity, browserStorage, systemClock } from "./browser";
import type { Platform } from "./platform";
import { bridgeTransport } from "./transport";

export const platform: Platform = {
  name: "desktop",
  desktop: true,
  transport: (describe) => bridgeTransport(loadBridgeFetch, describe),
  connectivity: browserConnectivity,
  storage: browserStorage,
  clock: systemClock,
};
