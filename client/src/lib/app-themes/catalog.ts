// The app themes. Keep in step with the pre-paint script in index.html (a test compares them).

import type { RuntimeKind } from "../runtime";

export type AppThemeId = "default" | "velvane-desktop" | "velvane-high-contrast";
export type ColorScheme = "light" | "dark";

export interface AppTheme {
  id: AppThemeId;
  name: string;
  description: string;
  /** The theme's own stylesheet, root-relative; see `themeStylesheets` for the full list. */
  stylesheet: string;
  previewColor: string;
  runtime: RuntimeKind;
  /** Desktop platforms the theme is offered on; absent means all. */
  platforms?: readonly string[];
  /** Themes whose stylesheets load before this theme's own. */
  extends?: readonly AppThemeId[];
  forcedScheme?: ColorScheme;
  einkReader?: boolean;
}

export const APP_THEMES: readonly AppTheme[] = [
  {
    id: "default",
    name: "My Quorvel",
    description: "Warm botanical paper with deep forest accents",
    stylesheet: "/themes/default.css",
    previewColor: "#2f5f3d",
    runtime: "web",
  },
  {
    id: "velvane-desktop",
    name: "Quorvel Desktop",
    description: "Quiet desktop layout with a persistent navigation rail",
    stylesheet: "/themes/velvane-desktop.css",
    previewColor: "#24766f",
    runtime: "velvane",
  },
  {
    id: "velvane-high-contrast",
    name: "High contrast",
    description: "White e-ink friendly interface with black controls",
    stylesheet: "/themes/velvane-high-contrast.css",
    previewColor: "#ffffff",
    runtime: "velvane",
    platforms: ["android"],
    extends: ["velvane-desktop"],
    forcedScheme: "light",
    einkReader: true,
  },
];

export function findTheme(id: string | null | undefined): AppTheme | undefined {
  return APP_THEMES.find((theme) => theme.id === id);
}

/** The theme's stylesheets: those of the themes it extends (each once), then its own. */
export function themeStylesheets(id: AppThemeId): string[] {
  const files: string[] = [];
  const visited = new Set<string>();
  const visit = (themeId: AppThemeId) => {
    if (visited.has(themeId)) return;
    visited.add(themeId);
    const theme = findTheme(themeId);
    if (!theme) return;
    for (const parent of theme.extends ?? []) visit(parent);
    files.push(theme.stylesheet);
  };
  visit(id);
  return files;
}

/** Link element ids: "app-theme-stylesheet", then "app-theme-stylesheet-1", "-2", … */
export function stylesheetLinkId(index: number): string {
  return index === 0 ? "app-theme-stylesheet" : `app-theme-stylesheet-${index}`;
}
