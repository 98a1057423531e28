// Two small subscriptions of the cards: the time, ticking every second while a card that shows an
// age clock is mounted, and whether the document is in its dark appearance.

import { useEffect, useState } from "react";

export function useNow(active: boolean, everyMs = 1000): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    if (!active) return;
    const timer = window.setInterval(() => setNow(new Date()), everyMs);
    return () => window.clearInterval(timer);
  }, [active, everyMs]);
  return now;
}

const isDark = () =>
  typeof document !== "undefined" && document.documentElement.classList.contains("dark");

/** Follows the `dark` class of the root element, which the appearance settings switch. */
export function useDarkAppearance(): boolean {
  const [dark, setDark] = useState(isDark);
  useEffect(() => {
    const observer = new MutationObserver(() => setDark(isDark()));
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ["class"] });
    return () => observer.disconnect();
  }, []);
  return dark;
}
