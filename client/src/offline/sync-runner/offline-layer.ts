// The offline layer is loaded on first use, so that pages without a signed-in user (sign-in,
// registration) start without the local database.

export const loadOfflineLayer = () => import("../index");
