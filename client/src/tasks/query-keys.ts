// The task feature's query keys, in one place, kept free of imports so that the start-up can
// register them without loading the feature.

/** The signed-in user's task lists (active and completed). */
export const TODOS_KEY = ["todos"] as const;
/** The tasks other people share with the user. */
export const SHARED_TODOS_KEY = ["shared-todos"] as const;
