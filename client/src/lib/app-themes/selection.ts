// Which themes are offered, which is the default, and what the page starts with.

import { withBasePath } from "../build-constants";
import type { RuntimeKind } from "../runtime";
import {
  APP_THEMES,
  findTheme,
  themeStylesheets,
  type AppTheme,
  type AppThemeId,
  type ColorScheme,
} from "./catalog";

export const THEME_PREFERENCE_KEY = "theme-preference";
export const APP_THEME_KEY = "app-theme";
export const SHOW_HIDDEN_THEMES_KEY = "quorvel.show-hidden-app-themes";

export const THEME_COLOR: Record<ColorScheme, string> = { dark: "#212121", light: "#ffffff" };

export const DARK_MEDIA_QUERY = "(prefers-color-scheme: dark)";
export const EINK_MEDIA_QUERIES = ["(monochrome)", "(update: slow)"] as const;

export type ThemePreference = "light" | "dark" | "system";

export interface ThemeContext {
  runtime: RuntimeKind;
  platform: string | undefined;
  showHidden: boolean;
}

export function parseThemePreference(stored: string | null): ThemePreference {
  return stored === "light" || stored === "dark" || stored === "system" ? stored : "system";
}

export function parseShowHidden(stored: string | null): boolean {
  return stored === "true";
}

export function isThemeOffered(theme: AppTheme, context: ThemeContext): boolean {
  if (context.showHidden) return true;
  if (theme.runtime !== context.runtime) return false;
  if (context.runtime !== "velvane" || !theme.platforms) return true;
  return context.platform !== undefined && theme.platforms.includes(context.platform);
}

export function offeredThemes(context: ThemeContext): AppTheme[] {
  return APP_THEMES.filter((theme) => isThemeOffered(theme, context));
}

export function defaultThemeId(context: ThemeContext, isEinkDisplay: boolean): AppThemeId {
  if (context.runtime === "web") return "default";
  const highContrast = findTheme("velvane-high-contrast");
  if (
    context.platform === "android" &&
    isEinkDisplay &&
    highContrast &&
    isThemeOffered(highContrast, context)
  ) {
    return "velvane-high-contrast";
  }
  return "velvane-desktop";
}

export interface StartThemeChoice {
  themeId: AppThemeId;
  /** A value to write under "app-theme", when the start rule asks for one. */
  store: AppThemeId | undefined;
}

/** The theme at start: a stored theme that is still offered, else the default. */
export function resolveStartTheme(
  stored: string | null,
  context: ThemeContext,
  isEinkDisplay: boolean,
): StartThemeChoice {
  const fallback = defaultThemeId(context, isEinkDisplay);
  if (stored) {
    const theme = findTheme(stored);
    if (theme && isThemeOffered(theme, context)) return { themeId: theme.id, store: undefined };
    return { themeId: fallback, store: fallback };
  }
  return {
    themeId: fallback,
    store: fallback === "velvane-high-contrast" ? fallback : undefined,
  };
}

export function resolveColorScheme(
  preference: ThemePreference,
  forced: ColorScheme | undefined,
  systemDark: boolean,
): ColorScheme {
  if (forced) return forced;
  if (preference === "dark" || (preference === "system" && systemDark)) return "dark";
  return "light";
}

export interface StartAppearanceInput {
  runtime: RuntimeKind;
  platform: string | undefined;
  basePath: string;
  /** Reads a localStorage key; failures read as null. */
  read: (key: string) => string | null;
  matchesMedia: (query: string) => boolean;
}

export interface StartAppearance {
  themeId: AppThemeId;
  storeAppTheme: AppThemeId | undefined;
  stylesheets: string[];
  scheme: ColorScheme;
  themeColor: string;
}

/** Everything the page applies before the first paint. */
export function resolveStartAppearance(input: StartAppearanceInput): StartAppearance {
  const context: ThemeContext = {
    runtime: input.runtime,
    platform: input.platform,
    showHidden: parseShowHidden(input.read(SHOW_HIDDEN_THEMES_KEY)),
  };
  const isEink = EINK_MEDIA_QUERIES.some((query) => input.matchesMedia(query));
  const choice = resolveStartTheme(input.read(APP_THEME_KEY), context, isEink);
  const scheme = resolveColorScheme(
    parseThemePreference(input.read(THEME_PREFERENCE_KEY)),
    findTheme(choice.themeId)?.forcedScheme,
    input.matchesMedia(DARK_MEDIA_QUERY),
  );
  return {
    themeId: choice.themeId,
    storeAppTheme: choice.store,
    stylesheets: themeStylesheets(choice.themeId).map((file) => withBasePath(file, input.basePath)),
    scheme,
    themeColor: THEME_COLOR[scheme],
  };
}
