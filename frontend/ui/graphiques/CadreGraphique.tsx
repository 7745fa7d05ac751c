import { useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { ContexteInfobulle, type Infobulle } from './Dessin';
import { HABILLAGE_ECRAN } from './habillage';
import { LegendeGraphique, type ElementLegende } from './Legende';
import { textesGraphiques as T } from './textes';
import './graphiques.css';

// A chart on screen: a figure with its caption, the drawing at the width it is given, the
// tooltip of the mark focused or hovered, and the chart's figures as tables behind a
// disclosure (what a screen reader, or anyone wanting the exact numbers, reads).

export interface TableauDonnees {
  titre?: string;
  entetes: readonly string[];
  lignes: readonly (readonly string[])[];
}

/**
 * The width of the drawing's zone in pixels, measured before paint and followed as the
 * window changes; `defaut` where nothing can be measured (no layout, as in unit tests).
 */
export function useLargeurZone(defaut = 640): [(element: HTMLDivElement | null) => void, number] {
  const [element, setElement] = useState<HTMLDivElement | null>(null);
  const [largeur, setLargeur] = useState(defaut);
  useLayoutEffect(() => {
    if (!element) return;
    const mesurer = () => {
      const mesure = Math.floor(element.clientWidth);
      if (mesure > 0) setLargeur(mesure);
    };
    mesurer();
    if (typeof ResizeObserver === 'undefined') return;
    const observateur = new ResizeObserver(mesurer);
    observateur.observe(element);
    return () => observateur.disconnect();
  }, [element]);
  return [setElement, largeur];
}

const TOUCHES_SUIVANT = new Set(['ArrowRight', 'ArrowDown']);
const TOUCHES_PRECEDENT = new Set(['ArrowLeft', 'ArrowUp']);

/** The arrow keys, Home and End move the focus between the drawing's marks. */
function parcourirMarques(evenement: KeyboardEvent<HTMLDivElement>) {
  const marques = [...evenement.currentTarget.querySelectorAll<SVGGElement>('[data-actif]')];
  const rang = marques.indexOf(evenement.target as SVGGElement);
  if (rang < 0) return;
  const cible = TOUCHES_SUIVANT.has(evenement.key)
    ? Math.min(rang + 1, marques.length - 1)
    : TOUCHES_PRECEDENT.has(evenement.key)
      ? Math.max(rang - 1, 0)
      : evenement.key === 'Home'
        ? 0
        : evenement.key === 'End'
          ? marques.length - 1
          : null;
  if (cible === null) return;
  evenement.preventDefault();
  marques[cible]!.focus();
}

export function CadreGraphique({
  id,
  titre,
  resume,
  zone,
  largeur,
  tableaux,
  legende,
  outils,
  children,
}: {
  /** Unique on the page: the caption's id is made from it. */
  id: string;
  titre: string;
  /** One or two sentences saying what the chart shows and its main figure. */
  resume: string;
  zone: (element: HTMLDivElement | null) => void;
  /** The drawing's width, which the tooltip stays within. */
  largeur: number;
  tableaux: readonly TableauDonnees[];
  legende?: readonly ElementLegende[];
  /** Controls of the chart (a choice of semester), under the caption. */
  outils?: ReactNode;
  /** The drawing; its marks report to this frame. */
  children: ReactNode;
}) {
  const [infobulle, setInfobulle] = useState<Infobulle | null>(null);
  const bulle = useRef<HTMLDivElement>(null);
  const [donneesOuvertes, setDonneesOuvertes] = useState(false);
  // Centred above its mark (over the caption if need be, never over the marks), kept
  // inside the drawing's width, a phone's included; placed before paint, once its size is known.
  useLayoutEffect(() => {
    const element = bulle.current;
    if (!infobulle || !element) return;
    const { offsetWidth: l, offsetHeight: h } = element;
    element.style.left = `${Math.max(0, Math.min(infobulle.x - l / 2, largeur - l))}px`;
    element.style.top = `${infobulle.y - h - 10}px`;
  }, [infobulle, largeur]);
  const idTitre = `${id}-titre`;
  return (
    <figure className="velkor-graphique" aria-labelledby={idTitre}>
      <figcaption>
        <span id={idTitre} className="velkor-graphique-titre">
          {titre}
        </span>
        <span className="velkor-graphique-resume">{resume}</span>
      </figcaption>
      {outils}
      <div className="velkor-graphique-zone" ref={zone} onKeyDown={parcourirMarques}>
        <ContexteInfobulle.Provider value={setInfobulle}>{children}</ContexteInfobulle.Provider>
        {infobulle && (
          // the mark's own name says the same to a screen reader
          <div ref={bulle} className="velkor-infobulle" aria-hidden="true">
            {infobulle.texte}
          </div>
        )}
      </div>
      {legende && <LegendeGraphique elements={legende} couleurs={HABILLAGE_ECRAN.couleurs} />}
      <p className="velkor-graphique-aide">{T.navigation}</p>
      {tableaux.length > 0 && (
        // the tables are built once opened: closed, they cost a keystroke nothing
        <details className="velkor-graphique-donnees" onToggle={(e) => setDonneesOuvertes(e.currentTarget.open)}>
          <summary>{T.donnees}</summary>
          {donneesOuvertes &&
            tableaux.map((t, i) => (
              // a table wider than a phone scrolls: the keyboard can reach it to scroll it
              <div
                key={t.titre ?? i}
                className="velkor-defilement-tableau"
                tabIndex={0}
                role="group"
                aria-label={t.titre ?? titre}
              >
                <table className="velkor-tableau">
                  {t.titre && <caption>{t.titre}</caption>}
                  <thead>
                    <tr>
                      {t.entetes.map((e) => (
                        <th key={e} scope="col">
                          {e}
                        </th>
                      ))}
                    </tr>
                  </thead>
                  <tbody>
                    {t.lignes.map((ligne, rang) => (
                      <tr key={rang}>
                        {ligne.map((cellule, c) =>
                          c === 0 ? (
                            <th key={c} scope="row">
                              {cellule}
                            </th>
                          ) : (
                            <td key={c}>{cellule}</td>
                          ),
                        )}
                      </tr>
                    ))}
                  </tbody>
                </table>
              </div>
            ))}
        </details>
      )}
    </figure>
  );
}
