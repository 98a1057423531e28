// The service answers in English or Czech: "X-Locale" names the client's language, else the
// first supported language of "Accept-Language" (by weight), else English.

export const LOCALES = ["en", "cs"] as const;
export type Locale = (typeof LOCALES)[number];
export const DEFAULT_LOCALE: Locale = "en";

type HeaderValue = string | string[] | undefined;

function first(value: HeaderValue): string {
  return (Array.isArray(value) ? value[0] : value) ?? "";
}

function supported(tag: string): Locale | undefined {
  const language = tag.trim().split(/[-_]/)[0]?.toLowerCase();
  return LOCALES.find((locale) => locale === language);
}

/** The supported languages of an Accept-Language value, best first; "q=0" means "not this". */
function acceptedLocales(header: string): Locale[] {
  return header
    .split(",")
    .map((part, index) => {
      const [tag = "", ...params] = part.split(";");
      const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
      const weight = q === undefined ? 1 : Number(q.slice(2));
      return { locale: supported(tag), weight: Number.isFinite(weight) ? weight : 0, index };
    })
    .filter((entry) => entry.locale !== undefined && entry.weight > 0)
    .sort((a, b) => b.weight - a.weight || a.index - b.index)
    .map((entry) => entry.locale as Locale);
}

export function requestLocale(headers: Record<string, HeaderValue>): Locale {
  return (
    supported(first(headers["x-locale"])) ??
    acceptedLocales(first(headers["accept-language"]))[0] ??
    DEFAULT_LOCALE
  );
}
