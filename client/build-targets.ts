// The two builds of the client. The desktop build is embedded in the shell and knows its
// platform and the service's public URLs; the web build is served by the service under /app.

export type BuildTargetName = "desktop" | "web";

export interface BuildTarget {
  name: BuildTargetName;
  basePath: string;
  /** Empty on the web: the page then treats the build as having no platform. */
  platformValue: string;
  apiUrl: string;
  publicUrl: string;
  outDir: string;
}

export const DEFAULT_DESKTOP_API_URL = "http://127.0.0.1:19010/app/api";
export const DEFAULT_DESKTOP_PUBLIC_URL = "http://127.0.0.1:19010/app";

type Env = Record<string, string | undefined>;

export function buildTarget(mode: string, env: Env): BuildTarget {
  if (mode === "desktop") {
    return {
      name: "desktop",
      basePath: "/",
      platformValue: "windows",
      apiUrl: env.QUORVEL_API_URL?.trim() || DEFAULT_DESKTOP_API_URL,
      publicUrl: env.QUORVEL_PUBLIC_URL?.trim() || DEFAULT_DESKTOP_PUBLIC_URL,
      outDir: "dist/desktop",
    };
  }
  // Everything else (the web build, the dev server, unit tests) is the web client under /app.
  return {
    name: "web",
    basePath: "/app/",
    platformValue: "",
    apiUrl: "/app/api",
    publicUrl: "",
    outDir: "dist/web",
  };
}

/**
 * Fills the build's values into index.html. The inline scripts are hashed by the shell, so the
 * result must depend only on the target.
 */
export function fillHtmlPlaceholders(html: string, target: BuildTarget): string {
  const values: Record<string, string> = {
    QUORVEL_BASE_PATH: target.basePath,
    QUORVEL_PLATFORM: target.platformValue,
  };
  return html.replace(/%(QUORVEL_[A-Z_]+)%/g, (placeholder, name: string) => {
    const value = values[name];
    if (value === undefined) return placeholder;
    if (!/^[\w/.:%-]*$/.test(value)) {
      throw new Error(`${name} holds characters that cannot go into an inline script: ${value}`);
    }
    return value;
  });
}
