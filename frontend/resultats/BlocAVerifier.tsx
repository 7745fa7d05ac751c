import type { AVerifier } from './calcul';
import { textesResultats as T } from './textes';

// The records the results leave out, each with the way to its record.

export function BlocAVerifier({
  elements,
  surOuvrir,
}: {
  elements: readonly AVerifier[];
  surOuvrir: (element: AVerifier) => void;
}) {
  if (elements.length === 0) return null;
  return (
    <section className="velkor-a-verifier" aria-labelledby="titre-a-verifier">
      <h2 id="titre-a-verifier">{T.aVerifier}</h2>
      <p>{T.aVerifierIntro}</p>
      <ul>
        {elements.map((e) => (
          <li key={`${e.table}|${e.id}|${e.motif}`}>
            <span>{T.motifs[e.motif]}</span>
            <button type="button" className="velkor-bouton velkor-lien" onClick={() => surOuvrir(e)}>
              {T.ouvrirFiche(e.reference)}
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
