import { goalIconUri } from "./goal-icon";

/** The goal's generated icon; decorative unless given a label. */
export function GoalIcon({
  seed,
  size = 32,
  label,
}: {
  seed: string;
  size?: number;
  label?: string;
}) {
  return (
    <img
      className="goal-icon"
      src={goalIconUri(seed || "goal")}
      width={size}
      height={size}
      alt={label ?? ""}
    />
  );
}
