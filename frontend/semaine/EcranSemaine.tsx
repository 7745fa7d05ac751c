import { useMemo, useState, type CSSProperties, type ReactNode } from 'react';
import { useTelephone } from '../ui/appareil';
import {
  couleursUnites,
  dateDuJour,
  DUREE_SANS_FIN,
  elementsEntre,
  indexerAgenda,
  jourDuCalendrier,
  lundiDe,
  semaine,
  type ElementAgenda,
  type ElementPlace,
  type JourSemaine,
  type TablesAgenda,
} from './agenda';
import { texteHoraire } from '../core/heures';
import { textesSemaine as T } from './textes';
import { useDonneesSemaine, type SourceSemaine } from './useDonneesSemaine';
import './semaine.css';

// The week screen: Monday to Sunday, 07:00 to 21:00, each class placed by its times and
// coloured by its teaching unit, what has no time in a row of its own, homework, exams and
// fee deadlines on their day. A phone shows one day of the week at a time. A click opens
// the record's sheet.

export interface ProprietesEcranSemaine {
  source: SourceSemaine;
  surOuvrirFiche: (cible: { table: string; id: string }) => void;
  /** Today, as a day (the device's calendar by default). */
  aujourdhui?: () => number;
  /** The calendar files' buttons, drawn in the tool bar, given the records as read. */
  outils?: (tables: TablesAgenda) => ReactNode;
}

// The grid's hours: 07:00 to 21:00, in minutes since midnight.
export const DEBUT_GRILLE = 7 * 60;
export const FIN_GRILLE = 21 * 60;
const HEURES = Array.from({ length: (FIN_GRILLE - DEBUT_GRILLE) / 60 }, (_, i) => DEBUT_GRILLE / 60 + i);
// A class outside the grid's hours is drawn at its edge, at least this long, with its real times.
const DUREE_MIN_AFFICHEE = 30;

const formatJourLong = new Intl.DateTimeFormat('fr-FR', { weekday: 'long', day: 'numeric', month: 'long', timeZone: 'UTC' });
const formatJourCourt = new Intl.DateTimeFormat('fr-FR', { weekday: 'short', day: 'numeric', timeZone: 'UTC' });
const formatDate = new Intl.DateTimeFormat('fr-FR', { day: 'numeric', month: 'long', year: 'numeric', timeZone: 'UTC' });
const formatJourMois = new Intl.DateTimeFormat('fr-FR', { day: 'numeric', month: 'long', timeZone: 'UTC' });
const jourLong = (jour: number) => formatJourLong.format(dateDuJour(jour));

/** "Semaine du 14 au 20 décembre 2026", naming the first day's month or year only when it differs. */
export function plageSemaine(lundi: number): string {
  const debut = dateDuJour(lundi);
  const fin = dateDuJour(lundi + 6);
  const du =
    debut.getUTCFullYear() !== fin.getUTCFullYear()
      ? formatDate.format(debut)
      : debut.getUTCMonth() !== fin.getUTCMonth()
        ? formatJourMois.format(debut)
        : String(debut.getUTCDate());
  return T.plage(du, formatDate.format(fin));
}

/** Where a timed item sits in its day column, as percentages of the grid. */
export function positionElement(place: ElementPlace): CSSProperties {
  const horaire = place.element.horaire!;
  const etendue = FIN_GRILLE - DEBUT_GRILLE;
  const debut = Math.min(Math.max(horaire.debut, DEBUT_GRILLE), FIN_GRILLE - DUREE_MIN_AFFICHEE);
  const finReelle = horaire.fin ?? horaire.debut + DUREE_SANS_FIN;
  const fin = Math.min(Math.max(finReelle, debut + DUREE_MIN_AFFICHEE), FIN_GRILLE);
  return {
    top: `${((debut - DEBUT_GRILLE) / etendue) * 100}%`,
    height: `${((fin - debut) / etendue) * 100}%`,
    left: `${(place.colonne / place.colonnes) * 100}%`,
    width: `${100 / place.colonnes}%`,
  };
}

function libelleElement(e: ElementAgenda): string {
  const parties = [T.genres[e.genre], e.horaire ? texteHoraire(e.horaire) : '', e.ue, e.titre, e.lieu];
  return parties.filter((p) => p !== '').join(' · ');
}

function BoutonElement({
  element,
  couleurs,
  style,
  surOuvrir,
}: {
  element: ElementAgenda;
  couleurs: ReadonlyMap<string, number>;
  style?: CSSProperties;
  surOuvrir: (e: ElementAgenda) => void;
}) {
  const rang = couleurs.get(element.ue);
  return (
    <button
      type="button"
      className="velkor-element-semaine"
      data-genre={element.genre}
      data-ue={rang ?? 'aucune'}
      data-fait={element.fait || undefined}
      data-id={element.id}
      style={style}
      title={libelleElement(element)}
      onClick={() => surOuvrir(element)}
    >
      {element.horaire && <span className="velkor-element-heure">{texteHoraire(element.horaire)}</span>}
      <span className="velkor-element-titre">
        {element.genre !== 'seance' && <span className="velkor-element-genre">{T.genres[element.genre]} · </span>}
        {element.ue !== '' && <strong>{element.ue} </strong>}
        {element.titre}
      </span>
      {element.lieu !== '' && <span className="velkor-element-lieu">{element.lieu}</span>}
    </button>
  );
}

export function EcranSemaine({
  source,
  surOuvrirFiche,
  aujourdhui = () => jourDuCalendrier(new Date()),
  outils,
}: ProprietesEcranSemaine) {
  const { tables, erreur } = useDonneesSemaine(source);
  const telephone = useTelephone();
  const [lundi, setLundi] = useState(() => lundiDe(aujourdhui()));
  // the day a phone shows, as its rank in the week
  const [rangJour, setRangJour] = useState(() => aujourdhui() - lundiDe(aujourdhui()));

  // every record dated once per read; a change of week builds that week's items only
  const index = useMemo(() => (tables ? indexerAgenda(tables) : []), [tables]);
  const couleurs = useMemo(() => couleursUnites(tables?.unites ?? []), [tables]);
  const jours = useMemo(() => semaine(elementsEntre(index, lundi, lundi + 6), lundi), [index, lundi]);
  const ceJour = aujourdhui();

  const changerSemaine = (nouveauLundi: number, rang = rangJour) => {
    setLundi(nouveauLundi);
    setRangJour(rang);
  };
  const ouvrir = (e: ElementAgenda) => surOuvrirFiche({ table: e.table, id: e.id });
  const visibles = telephone ? jours.slice(rangJour, rangJour + 1) : jours;
  const plage = plageSemaine(lundi);

  return (
    <section className="velkor-ecran-semaine" aria-labelledby="semaine-titre">
      <div className="velkor-semaine-tete">
        <h1 id="semaine-titre">{T.titre}</h1>
        <p className="velkor-semaine-plage" aria-live="polite">
          {plage}
        </p>
        <div className="velkor-semaine-navigation" role="group" aria-label={plage}>
          <button type="button" className="velkor-bouton" onClick={() => changerSemaine(lundi - 7)}>
            {T.precedente}
          </button>
          <button
            type="button"
            className="velkor-bouton"
            onClick={() => changerSemaine(lundiDe(ceJour), ceJour - lundiDe(ceJour))}
          >
            {T.aujourdhui}
          </button>
          <button type="button" className="velkor-bouton" onClick={() => changerSemaine(lundi + 7)}>
            {T.suivante}
          </button>
        </div>
        {outils && tables && <div className="velkor-semaine-outils">{outils(tables)}</div>}
      </div>

      {erreur && <p role="alert">{T.echecLecture + erreur}</p>}
      {!tables && !erreur && <p aria-live="polite">{T.chargement}</p>}

      {telephone && (
        <div className="velkor-semaine-jours" role="group" aria-label={T.jours}>
          {jours.map((j, rang) => (
            <button
              key={j.jour}
              type="button"
              className="velkor-bouton velkor-bouton-jour"
              aria-pressed={rang === rangJour}
              title={jourLong(j.jour)}
              onClick={() => setRangJour(rang)}
            >
              {formatJourCourt.format(dateDuJour(j.jour))}
            </button>
          ))}
        </div>
      )}

      {tables && (
        <div className="velkor-grille-semaine" style={{ '--jours-visibles': visibles.length } as CSSProperties}>
          <div className="velkor-grille-coin" aria-hidden="true" />
          {visibles.map((j) => (
            <h2
              key={j.jour}
              className="velkor-grille-jour"
              id={`jour-${j.jour}`}
              aria-current={j.jour === ceJour ? 'date' : undefined}
            >
              <span className="velkor-visuel">{formatJourCourt.format(dateDuJour(j.jour))}</span>
              <span className="velkor-lecteur">{jourLong(j.jour)}</span>
            </h2>
          ))}
          <div className="velkor-grille-etiquette">{T.sansHoraire}</div>
          {visibles.map((j) => (
            <ListeSansHoraire key={j.jour} jour={j} couleurs={couleurs} surOuvrir={ouvrir} />
          ))}
          <div className="velkor-grille-heures" aria-hidden="true">
            {HEURES.map((h) => (
              <span key={h}>{`${String(h).padStart(2, '0')}:00`}</span>
            ))}
          </div>
          {visibles.map((j) => (
            <ColonneJour key={j.jour} jour={j} couleurs={couleurs} surOuvrir={ouvrir} />
          ))}
        </div>
      )}
    </section>
  );
}

interface ProprietesJour {
  jour: JourSemaine;
  couleurs: ReadonlyMap<string, number>;
  surOuvrir: (e: ElementAgenda) => void;
}

function ListeSansHoraire({ jour, couleurs, surOuvrir }: ProprietesJour) {
  return (
    <ul className="velkor-sans-horaire" aria-label={`${jourLong(jour.jour)} — ${T.sansHoraire}`} data-jour={jour.jour}>
      {jour.sansHoraire.map((e) => (
        <li key={`${e.table}/${e.id}`}>
          <BoutonElement element={e} couleurs={couleurs} surOuvrir={surOuvrir} />
        </li>
      ))}
    </ul>
  );
}

function ColonneJour({ jour, couleurs, surOuvrir }: ProprietesJour) {
  return (
    <ul className="velkor-colonne-jour" aria-labelledby={`jour-${jour.jour}`} data-jour={jour.jour}>
      {jour.places.map((p) => (
        <li key={`${p.element.table}/${p.element.id}`} style={positionElement(p)}>
          <BoutonElement element={p.element} couleurs={couleurs} surOuvrir={surOuvrir} />
        </li>
      ))}
      {jour.places.length + jour.sansHoraire.length === 0 && <li className="velkor-lecteur">{T.rien}</li>}
    </ul>
  );
}
