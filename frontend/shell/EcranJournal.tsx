import { useEffect, useState } from 'react';
import { lireJournalRecent, verifierJournal } from '../core/journal';
import type { EntreeJournal } from '../core/journal-chaine';
import { textesJournal as T } from './textes';

// The audit screen: the 80 latest journal entries, newest first, and the verification
// of the whole chain. The rows are read each time the screen opens.

let dernierResultat = '';

export function horodatageAffiche(horodatage: string): string {
  return horodatage.replace('T', ' ').slice(0, 19);
}

export function EcranJournal() {
  const [entrees, setEntrees] = useState<EntreeJournal[] | null>(null);
  const [erreur, setErreur] = useState('');
  const [resultat, setResultat] = useState(dernierResultat);
  const [verification, setVerification] = useState(false);

  useEffect(() => {
    lireJournalRecent()
      .then(setEntrees)
      .catch((e: unknown) => setErreur(T.echecLecture + (e instanceof Error ? e.message : String(e))));
  }, []);

  async function verifier() {
    setVerification(true);
    try {
      const r = await verifierJournal();
      dernierResultat = r.intact ? T.intact(r.total) : T.anomalie(r.anomalieIndex ?? 0);
    } catch (e) {
      dernierResultat = T.echecLecture + (e instanceof Error ? e.message : String(e));
    }
    setResultat(dernierResultat);
    setVerification(false);
  }

  return (
    <section className="velkor-ecran-journal">
      <h1>{T.titre}</h1>
      <button
        type="button"
        className="velkor-bouton velkor-bouton-primaire"
        disabled={verification}
        onClick={() => void verifier()}
      >
        {verification ? T.verification : T.verifier}
      </button>
      {resultat && (
        <div className="velkor-boite-info" role="status">
          {resultat}
        </div>
      )}
      {erreur && <p className="velkor-erreur">{erreur}</p>}
      {/* on a phone the table scrolls sideways: the keyboard can reach and scroll it */}
      <div className="velkor-defilement-tableau" tabIndex={0} role="region" aria-label={T.tableau}>
        <table className="velkor-tableau">
          <thead>
            <tr>
              {T.colonnes.map((c) => (
                <th key={c} scope="col">
                  {c}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {(entrees ?? []).map((e) => (
              <tr key={e.id}>
                <td>{horodatageAffiche(e.horodatage)}</td>
                <td>{e.utilisateur}</td>
                <td>{e.action}</td>
                <td>{e.cible}</td>
                <td className="velkor-empreinte">{String(e.hash_courant).slice(0, 12)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}
