/** What "/" shows while its page (or a navigation to it) is on its way. */
export function HomeSkeleton() {
  return (
    <div className="home-skeleton" aria-hidden="true" data-testid="home-skeleton">
      {[0.9, 0.6, 0.75, 0.5, 0.8].map((width, i) => (
        <div key={i} className="home-skeleton-row" style={{ width: `${width * 100}%` }} />
      ))}
    </div>
  );
}
