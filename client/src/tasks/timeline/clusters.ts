// Own marks close in time are drawn as one chip: sorted by minute of the day, a mark joins the
// current cluster while it lies less than 27 minutes from that cluster's mean minute.

export const CLUSTER_MINUTES = 27;

export interface Cluster<T extends { minute: number }> {
  marks: T[];
  /** The mean minute of the day of its marks. */
  mean: number;
}

export function clusterMarks<T extends { minute: number }>(marks: readonly T[]): Cluster<T>[] {
  const clusters: Cluster<T>[] = [];
  let current: Cluster<T> | null = null;
  for (const mark of [...marks].sort((a, b) => a.minute - b.minute)) {
    if (current && Math.abs(mark.minute - current.mean) < CLUSTER_MINUTES) {
      current.marks.push(mark);
      current.mean = current.mean + (mark.minute - current.mean) / current.marks.length;
    } else {
      current = { marks: [mark], mean: mark.minute };
      clusters.push(current);
    }
  }
  return clusters;
}

/** HH:MM of a minute of the day (rounded). */
export function clockOfMinute(minute: number): string {
  const whole = Math.round(minute) % 1440;
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${pad(Math.floor(whole / 60))}:${pad(whole % 60)}`;
}
