// A screen that shows its title only, until its own content is built.
export function EcranProvisoire({ titre }: { titre: string }) {
  return (
    <section className="velkor-ecran-provisoire">
      <h1>{titre}</h1>
    </section>
  );
}
