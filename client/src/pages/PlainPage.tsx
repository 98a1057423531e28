// The stand-in of a page that is not built yet: its heading only.

export function PlainPage({ title }: { title: string }) {
  return (
    <section className="plain-page">
      <h1>{title}</h1>
    </section>
  );
}
