// The goal's icon: a square picture drawn from its seed (a symmetric 5 × 5 pattern in one hue
// on a pale ground, corners rounded at 20 %), made once per seed and kept as a data URI.

const SIZE = 5;
const cache = new Map<string, string>();

/** A 32-bit hash of the seed (FNV-1a), the start of the pattern's random numbers. */
function hash(seed: string): number {
  let value = 0x811c9dc5;
  for (let i = 0; i < seed.length; i += 1) {
    value ^= seed.charCodeAt(i);
    value = Math.imul(value, 0x01000193);
  }
  return value >>> 0;
}

/** Small deterministic random numbers in [0, 1) (mulberry32). */
function numbers(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** The icon's SVG text for a seed. */
export function goalIconSvg(seed: string): string {
  const next = numbers(hash(seed));
  const hue = Math.floor(next() * 360);
  const cells: string[] = [];
  for (let row = 0; row < SIZE; row += 1) {
    for (let col = 0; col < Math.ceil(SIZE / 2); col += 1) {
      if (next() < 0.5) continue;
      for (const x of new Set([col, SIZE - 1 - col])) {
        cells.push(`<rect x="${x + 1}" y="${row + 1}" width="1" height="1"/>`);
      }
    }
  }
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 7 7" shape-rendering="crispEdges">` +
    `<rect width="7" height="7" rx="1.4" fill="hsl(${hue} 70% 92%)"/>` +
    `<g fill="hsl(${hue} 60% 42%)">${cells.join("")}</g></svg>`
  );
}

export function goalIconUri(seed: string): string {
  let uri = cache.get(seed);
  if (uri === undefined) {
    uri = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(goalIconSvg(seed))}`;
    cache.set(seed, uri);
  }
  return uri;
}

/** A new random seed: a UUID, else random base-36 text followed by the time in base 36. */
export function newIconSeed(): string {
  if (typeof crypto !== "undefined" && typeof crypto.randomUUID === "function") {
    return crypto.randomUUID();
  }
  return Math.random().toString(36).slice(2) + Date.now().toString(36);
}
