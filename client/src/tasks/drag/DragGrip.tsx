// The six dots of a drag handle.

export function DragGrip() {
  return (
    <svg viewBox="0 0 16 16" aria-hidden="true">
      {[4, 8, 12].map((y) => (
        <g key={y}>
          <circle cx="6" cy={y} r="1.2" />
          <circle cx="10" cy={y} r="1.2" />
        </g>
      ))}
    </svg>
  );
}
