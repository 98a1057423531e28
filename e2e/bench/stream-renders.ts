// Counts the renders of the home screen's stream in a production build, through the hook React
// offers developer tools (called on every commit): a render gives the stream's component a new
// list of hook states, a skipped one keeps it. Added to a page before it loads.

export const STREAM_RENDER_COUNTER = `(() => {
  const seen = new WeakSet();
  let renders = 0;
  const count = () => {
    const section = document.querySelector("section.task-stream");
    const key = section && Object.keys(section).find((k) => k.startsWith("__reactFiber$"));
    if (!key) return;
    // The component that returns the section (its fiber and that fiber's twin).
    let owner = section[key].return;
    while (owner && typeof owner.type !== "function") owner = owner.return;
    for (const fiber of [owner, owner && owner.alternate]) {
      const state = fiber && fiber.memoizedState;
      if (state && !seen.has(state)) {
        seen.add(state);
        renders += 1;
      }
    }
  };
  window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
    renderers: new Map(),
    supportsFiber: true,
    isDisabled: false,
    inject: () => 1,
    checkDCE: () => undefined,
    onScheduleFiberRoot: () => undefined,
    onCommitFiberRoot: count,
    onPostCommitFiberRoot: () => undefined,
    onCommitFiberUnmount: () => undefined,
  };
  window.__streamRenders = () => renders;
})();`;
