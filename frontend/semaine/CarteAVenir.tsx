import { useMemo, type ReactNode } from 'react';
import { texteHoraire } from '../core/heures';
import { elementsAgenda, jourDuCalendrier, type ElementAgenda } from './agenda';
import { aVenir, quand } from './a-venir';
import { textesSemaine as T } from './textes';
import { useDonneesSemaine, type SourceSemaine } from './useDonneesSemaine';
import './semaine.css';

// The dashboard's "À venir" card: today's classes, then what falls due in the next days
// and what is late, each opening its record's sheet; quick ways to add homework, a class
// or an exam. `cle` changes when the dashboard counts its records again.

export type AjoutRapide = 'devoir' | 'seance' | 'examen';

// A long list of late items would push the rest of the dashboard away: the week shows them all.
const LIGNES_MAX = 8;

export interface ProprietesCarteAVenir {
  source: SourceSemaine;
  cle?: unknown;
  aujourdhui?: () => number;
  /** The current semester's average, when there is one. */
  complement?: ReactNode;
  peutAjouter: boolean;
  surAjouter: (quoi: AjoutRapide) => void;
  surOuvrirFiche: (cible: { table: string; id: string }) => void;
  surSemaine: () => void;
}

function Ligne({
  element,
  quand: texteQuand,
  enRetard,
  surOuvrir,
}: {
  element: ElementAgenda;
  quand?: string;
  enRetard?: boolean;
  surOuvrir: () => void;
}) {
  const debut = [element.horaire ? texteHoraire(element.horaire) : '', element.genre === 'seance' ? '' : T.genres[element.genre]]
    .filter(Boolean)
    .join(' · ');
  return (
    <li>
      <button type="button" className="velkor-ligne-a-venir" data-genre={element.genre} onClick={surOuvrir}>
        {debut && <span className="velkor-a-venir-debut">{debut}</span>}
        <span className="velkor-a-venir-titre">
          {element.ue && <strong>{element.ue} </strong>}
          {element.titre}
          {element.lieu && <span className="velkor-element-lieu"> — {element.lieu}</span>}
        </span>
        {texteQuand && (
          <span className={enRetard ? 'velkor-a-venir-quand velkor-en-retard' : 'velkor-a-venir-quand'}>{texteQuand}</span>
        )}
      </button>
    </li>
  );
}

export function CarteAVenir({
  source,
  cle,
  aujourdhui = () => jourDuCalendrier(new Date()),
  complement,
  peutAjouter,
  surAjouter,
  surOuvrirFiche,
  surSemaine,
}: ProprietesCarteAVenir) {
  const { tables } = useDonneesSemaine(source, cle);
  const jour = aujourdhui();
  const liste = useMemo(() => (tables ? aVenir(elementsAgenda(tables), jour) : null), [tables, jour]);
  const ouvrir = (e: ElementAgenda) => () => surOuvrirFiche({ table: e.table, id: e.id });
  const echeances = liste?.echeances ?? [];
  const caches = Math.max(0, echeances.length - LIGNES_MAX);

  return (
    <section className="velkor-carte-a-venir" aria-labelledby="a-venir-titre">
      <div className="velkor-a-venir-tete">
        <h2 id="a-venir-titre">{T.aVenir}</h2>
        {complement}
        <button type="button" className="velkor-bouton" onClick={surSemaine}>
          {T.voirSemaine}
        </button>
      </div>
      {peutAjouter && (
        <div className="velkor-a-venir-ajouts" role="group" aria-label={T.ajouter}>
          <span aria-hidden="true">{T.ajouter} :</span>
          {(['devoir', 'seance', 'examen'] as const).map((quoi) => (
            <button key={quoi} type="button" className="velkor-bouton" onClick={() => surAjouter(quoi)}>
              {T.ajouts[quoi]}
            </button>
          ))}
        </div>
      )}
      {!liste ? (
        <p aria-live="polite">{T.chargement}</p>
      ) : (
        <>
          <h3>{T.coursDuJour}</h3>
          {liste.coursDuJour.length === 0 ? (
            <p className="velkor-a-venir-vide">{T.aucunCours}</p>
          ) : (
            <ul className="velkor-liste-a-venir">
              {liste.coursDuJour.map((e) => (
                <Ligne key={`${e.table}/${e.id}`} element={e} surOuvrir={ouvrir(e)} />
              ))}
            </ul>
          )}
          <h3>{T.prochainsJours}</h3>
          {echeances.length === 0 ? (
            <p className="velkor-a-venir-vide">{T.aucuneEcheance}</p>
          ) : (
            <ul className="velkor-liste-a-venir">
              {echeances.slice(0, LIGNES_MAX).map((e) => (
                <Ligne
                  key={`${e.element.table}/${e.element.id}`}
                  element={e.element}
                  quand={quand(e)}
                  enRetard={e.enRetard}
                  surOuvrir={ouvrir(e.element)}
                />
              ))}
            </ul>
          )}
          {caches > 0 && <p className="velkor-a-venir-vide">{T.autres(caches)}</p>}
        </>
      )}
    </section>
  );
}
