// Start-up cases shared by the theme module's tests and the pre-paint script's test, so the two
// implementations of the same rules cannot drift apart.

export interface StartCase {
  name: string;
  /** The build's platform value as baked into the page ("" on the web). */
  platformValue: string;
  basePath: string;
  location: { hostname: string; protocol: string; origin: string };
  markers?: Record<string, unknown>;
  userAgent: string;
  /** localStorage before the page starts; `null` makes every storage call throw. */
  storage: Record<string, string> | null;
  /** Media queries that match. */
  media: string[];
  expected: {
    themeId: string;
    stylesheets: string[];
    dark: boolean;
    /** "app-theme" after start (null: absent). */
    storedTheme: string | null;
  };
}

const WEB_PAGE = { hostname: "127.0.0.1", protocol: "http:", origin: "http://127.0.0.1:19010" };
const SHELL_HOST = {
  hostname: "velvane.localhost",
  protocol: "http:",
  origin: "http://velvane.localhost",
};
const DESKTOP_UA =
  "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/130.0 Safari/537.36";
const ANDROID_UA =
  "Mozilla/5.0 (Linux; Android 14; Tab) AppleWebKit/537.36 Chrome/130.0 Safari/537.36";
const DARK = "(prefers-color-scheme: dark)";

const WEB_DEFAULT = ["/app/themes/default.css"];
const DESKTOP = ["/themes/velvane-desktop.css"];
const HIGH_CONTRAST = ["/themes/velvane-desktop.css", "/themes/velvane-high-contrast.css"];

const web = { platformValue: "", basePath: "/app/", location: WEB_PAGE, userAgent: DESKTOP_UA };
const desktopBuild = {
  platformValue: "windows",
  basePath: "/",
  location: WEB_PAGE,
  userAgent: DESKTOP_UA,
};
const shellNoPlatform = {
  platformValue: "",
  basePath: "/",
  location: SHELL_HOST,
  userAgent: DESKTOP_UA,
};

export const START_CASES: StartCase[] = [
  {
    name: "web, nothing stored: default theme, light, nothing written",
    ...web,
    storage: {},
    media: [],
    expected: { themeId: "default", stylesheets: WEB_DEFAULT, dark: false, storedTheme: null },
  },
  {
    name: "web, preference dark",
    ...web,
    storage: { "theme-preference": "dark" },
    media: [],
    expected: { themeId: "default", stylesheets: WEB_DEFAULT, dark: true, storedTheme: null },
  },
  {
    name: "web, preference light wins over a dark system",
    ...web,
    storage: { "theme-preference": "light" },
    media: [DARK],
    expected: { themeId: "default", stylesheets: WEB_DEFAULT, dark: false, storedTheme: null },
  },
  {
    name: "web, preference system follows a dark system",
    ...web,
    storage: { "theme-preference": "system" },
    media: [DARK],
    expected: { themeId: "default", stylesheets: WEB_DEFAULT, dark: true, storedTheme: null },
  },
  {
    name: "web, an unknown preference counts as system",
    ...web,
    storage: { "theme-preference": "midnight" },
    media: [DARK],
    expected: { themeId: "default", stylesheets: WEB_DEFAULT, dark: true, storedTheme: null },
  },
  {
    name: "web, a stored unknown theme is replaced by the default and written back",
    ...web,
    storage: { "app-theme": "sepia" },
    media: [],
    expected: { themeId: "default", stylesheets: WEB_DEFAULT, dark: false, storedTheme: "default" },
  },
  {
    name: "web, a stored desktop theme is not offered on the web",
    ...web,
    storage: { "app-theme": "velvane-desktop" },
    media: [],
    expected: { themeId: "default", stylesheets: WEB_DEFAULT, dark: false, storedTheme: "default" },
  },
  {
    name: "web, hidden themes on: high contrast kept, two sheets, light forced",
    ...web,
    storage: {
      "quorvel.show-hidden-app-themes": "true",
      "app-theme": "velvane-high-contrast",
      "theme-preference": "dark",
    },
    media: [DARK],
    expected: {
      themeId: "velvane-high-contrast",
      stylesheets: ["/app/themes/velvane-desktop.css", "/app/themes/velvane-high-contrast.css"],
      dark: false,
      storedTheme: "velvane-high-contrast",
    },
  },
  {
    name: 'web, the hidden-themes switch needs exactly "true"',
    ...web,
    storage: { "quorvel.show-hidden-app-themes": "yes", "app-theme": "velvane-desktop" },
    media: [],
    expected: { themeId: "default", stylesheets: WEB_DEFAULT, dark: false, storedTheme: "default" },
  },
  {
    name: "web, an Android browser is not the shell",
    ...web,
    userAgent: ANDROID_UA,
    storage: {},
    media: ["(monochrome)"],
    expected: { themeId: "default", stylesheets: WEB_DEFAULT, dark: false, storedTheme: null },
  },
  {
    name: "web, an unfilled platform placeholder means no platform",
    ...web,
    platformValue: "%QUORVEL_PLATFORM%",
    storage: {},
    media: [],
    expected: { themeId: "default", stylesheets: WEB_DEFAULT, dark: false, storedTheme: null },
  },
  {
    name: "web, storage that throws is ignored",
    ...web,
    storage: null,
    media: [DARK],
    expected: { themeId: "default", stylesheets: WEB_DEFAULT, dark: true, storedTheme: null },
  },
  {
    name: "desktop build on a plain http page: desktop theme, not written",
    ...desktopBuild,
    storage: {},
    media: [],
    expected: { themeId: "velvane-desktop", stylesheets: DESKTOP, dark: false, storedTheme: null },
  },
  {
    name: "desktop build, stored default is replaced by the desktop theme",
    ...desktopBuild,
    storage: { "app-theme": "default", "theme-preference": "dark" },
    media: [],
    expected: {
      themeId: "velvane-desktop",
      stylesheets: DESKTOP,
      dark: true,
      storedTheme: "velvane-desktop",
    },
  },
  {
    name: "desktop build on Windows, high contrast is for Android only",
    ...desktopBuild,
    storage: { "app-theme": "velvane-high-contrast" },
    media: ["(monochrome)"],
    expected: {
      themeId: "velvane-desktop",
      stylesheets: DESKTOP,
      dark: false,
      storedTheme: "velvane-desktop",
    },
  },
  {
    name: "desktop build on Windows, hidden themes on offer high contrast",
    ...desktopBuild,
    storage: { "quorvel.show-hidden-app-themes": "true", "app-theme": "velvane-high-contrast" },
    media: [DARK],
    expected: {
      themeId: "velvane-high-contrast",
      stylesheets: HIGH_CONTRAST,
      dark: false,
      storedTheme: "velvane-high-contrast",
    },
  },
  {
    name: "platform value in capitals is lower-cased (Android on an e-ink panel)",
    ...desktopBuild,
    platformValue: "Android",
    storage: {},
    media: ["(update: slow)"],
    expected: {
      themeId: "velvane-high-contrast",
      stylesheets: HIGH_CONTRAST,
      dark: false,
      storedTheme: "velvane-high-contrast",
    },
  },
  {
    name: "shell host on Android with a monochrome display: high contrast stored, light forced",
    ...shellNoPlatform,
    userAgent: ANDROID_UA,
    storage: { "theme-preference": "dark" },
    media: ["(monochrome)", DARK],
    expected: {
      themeId: "velvane-high-contrast",
      stylesheets: HIGH_CONTRAST,
      dark: false,
      storedTheme: "velvane-high-contrast",
    },
  },
  {
    name: "shell host on Android with a colour display: desktop theme",
    ...shellNoPlatform,
    userAgent: ANDROID_UA,
    storage: {},
    media: [DARK],
    expected: { themeId: "velvane-desktop", stylesheets: DESKTOP, dark: true, storedTheme: null },
  },
  {
    name: 'shell sub-domain host, "Android" only as part of a longer word',
    ...shellNoPlatform,
    location: {
      hostname: "main.velvane.localhost",
      protocol: "http:",
      origin: "http://main.velvane.localhost",
    },
    userAgent: "Mozilla/5.0 (AndroidTV-like) Gecko",
    storage: {},
    media: ["(monochrome)"],
    expected: { themeId: "velvane-desktop", stylesheets: DESKTOP, dark: false, storedTheme: null },
  },
  {
    name: "a host that merely ends in velvane.localhost is not the shell",
    ...web,
    location: {
      hostname: "notvelvane.localhost",
      protocol: "http:",
      origin: "http://notvelvane.localhost",
    },
    storage: {},
    media: [],
    expected: { themeId: "default", stylesheets: WEB_DEFAULT, dark: false, storedTheme: null },
  },
  {
    name: "asset: protocol counts as the shell",
    ...shellNoPlatform,
    location: { hostname: "localhost", protocol: "asset:", origin: "null" },
    userAgent: ANDROID_UA,
    storage: {},
    media: ["(update: slow)"],
    expected: {
      themeId: "velvane-high-contrast",
      stylesheets: HIGH_CONTRAST,
      dark: false,
      storedTheme: "velvane-high-contrast",
    },
  },
  {
    name: "velvane:// origin counts as the shell",
    ...shellNoPlatform,
    location: { hostname: "localhost", protocol: "velvane:", origin: "velvane://localhost" },
    storage: { "app-theme": "default" },
    media: [],
    expected: {
      themeId: "velvane-desktop",
      stylesheets: DESKTOP,
      dark: false,
      storedTheme: "velvane-desktop",
    },
  },
  {
    name: "bridge marker on an ordinary page counts as the shell",
    ...web,
    markers: { __VELVANE_INTERNALS__: {} },
    storage: {},
    media: [],
    expected: {
      themeId: "velvane-desktop",
      stylesheets: ["/app/themes/velvane-desktop.css"],
      dark: false,
      storedTheme: null,
    },
  },
];
