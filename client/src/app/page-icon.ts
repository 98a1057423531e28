// The page icon: the logo until avatars exist (an uploaded or generated avatar will be drawn
// into a 64 × 64 canvas here).

import { BASE_PATH, withBasePath } from "../lib/build-constants";

export function installPageIcon(href: string = withBasePath("/logo.svg", BASE_PATH)): void {
  for (const link of document.querySelectorAll('link[rel~="icon"]')) link.remove();
  const link = document.createElement("link");
  link.rel = "icon";
  link.href = href;
  if (href.endsWith(".svg")) link.type = "image/svg+xml";
  document.head.appendChild(link);
}
