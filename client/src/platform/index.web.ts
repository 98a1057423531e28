// The web build: the web view's own fetch, with the service's cookie as the session.

import { browserConnectivity, browserStorage, systemClock } from "./browser";
import type { Platform } from "./platform";
import { webTransport } from "./transport";

export const platform: Platform = {
  name: "web",
  desktop: false,
  transport: (describe) => webTransport((url, init) => window.fetch(url, init), describe),
  connectivity: browserConnectivity,
  storage: browserStorage,
  clock: systemClock,
};
