/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** The desktop platform the build targets; empty in the web build. */
  readonly QUORVEL_PLATFORM: string;
  /** The service's API URL as configured at build time. */
  readonly QUORVEL_API_URL: string;
  /** Where the public web client lives (links opened outside the shell). */
  readonly QUORVEL_PUBLIC_URL: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
