// Bursts of the celebration layer: each lives one second; at most eight are drawn at once (the
// first eight alive). Also the particle rules, shared by the shader and the tests.

export const BURST_LIFETIME_MS = 1000;
export const MAX_BURSTS = 8;
export const PARTICLES = 25;

export interface Burst {
  /** Viewport pixels; y measured from the bottom, as drawing wants it. */
  x: number;
  y: number;
  startedAt: number;
  /** The burst's number, whose seed is 100 · index. */
  index: number;
}

export class BurstScheduler {
  private bursts: Burst[] = [];
  private added = 0;

  add(x: number, yFromTop: number, viewportHeight: number, now: number): void {
    this.bursts.push({ x, y: viewportHeight - yFromTop, startedAt: now, index: this.added++ });
  }

  /** The bursts to draw now; forgets those that have ended. */
  drawable(now: number): Burst[] {
    this.bursts = this.bursts.filter((b) => now - b.startedAt < BURST_LIFETIME_MS);
    return this.bursts.slice(0, MAX_BURSTS);
  }

  get alive(): boolean {
    return this.bursts.length > 0;
  }
}
