import type { ReactNode } from 'react';

/** One box of a help page, under its (numbered) heading. */
export function Encart({ numero, titre, children }: { numero?: number; titre: string; children: ReactNode }) {
  return (
    <article className="velkor-aide-encart">
      <h2>{numero === undefined ? titre : `${numero}. ${titre}`}</h2>
      {children}
    </article>
  );
}

/** A help box's list of points. */
export function Points({ points }: { points: readonly string[] }) {
  return (
    <ul className="velkor-aide-etapes">
      {points.map((point) => (
        <li key={point}>{point}</li>
      ))}
    </ul>
  );
}
