import { useCallback, useEffect, useRef, useState, type ChangeEvent } from 'react';
import { aujourdhuiFr, dateIsoVersFr, lireDateFr, masquerDate, segmentDate, verifierDateSaisie } from '../core/dates';
import { Icone } from '../ui/Icone';
import { useCouche } from '../ui/PileRetour';
import { usePiegeFocus } from '../ui/piege-focus';
import { textesDate as T } from './textes';

// A date entered two ways, typed (masked and checked as it is typed) or picked in a
// calendar; both give the same JJ/MM/AAAA text. While the calendar is open it counts as
// a layer above the screen: a back request closes it before anything else.

export const ANNEE_CALENDRIER_MIN = 1920;
export const ANNEE_CALENDRIER_MAX = 2050;
const DOUBLE_TOUCHER_MS = 320;
const LARGEUR_CALENDRIER = 320; // as drawn by the style sheet

const borner = (annee: number) => Math.min(ANNEE_CALENDRIER_MAX, Math.max(ANNEE_CALENDRIER_MIN, annee));
const deux = (n: number) => String(n).padStart(2, '0');

/** The month a calendar opens on: the field's date, else today. */
function moisInitial(valeur: string): { annee: number; mois: number } {
  const lecture = lireDateFr(valeur);
  if (lecture.valide) {
    const [a, m] = lecture.iso.split('-').map(Number);
    return { annee: borner(a!), mois: m! - 1 };
  }
  const maintenant = new Date();
  return { annee: borner(maintenant.getFullYear()), mois: maintenant.getMonth() };
}

/** Blank cells before the 1st (weeks start on Monday), then the days of the month. */
export function joursDuMois(annee: number, mois: number): (number | null)[] {
  const decalage = (new Date(annee, mois, 1).getDay() + 6) % 7;
  const nombre = new Date(annee, mois + 1, 0).getDate();
  return [...Array<null>(decalage).fill(null), ...Array.from({ length: nombre }, (_, i) => i + 1)];
}

export function ChampDate({
  id,
  libelle,
  obligatoire,
  valeur,
  erreurEnregistrement,
  titre,
  surChange,
}: {
  id: string;
  libelle: string;
  obligatoire: boolean;
  valeur: string;
  erreurEnregistrement?: string;
  titre?: string;
  surChange: (valeur: string) => void;
}) {
  const [message, setMessage] = useState<string | null>(null);
  const [vue, setVue] = useState<{ annee: number; mois: number } | null>(null);
  // a field near the right edge opens its calendar towards the left
  const [versGauche, setVersGauche] = useState(false);
  const racine = useRef<HTMLDivElement>(null);
  const saisie = useRef<HTMLInputElement>(null);
  const natif = useRef<HTMLInputElement>(null);
  const dernierToucher = useRef(0);
  const ouvert = vue !== null;

  const fermer = useCallback(() => {
    setVue(null);
    return true;
  }, []);
  useCouche('calendrier', ouvert, fermer);
  // the keyboard stays in the open calendar, and Escape closes it (and it alone)
  const calendrier = usePiegeFocus<HTMLDivElement>(fermer, { actif: ouvert });
  useEffect(() => {
    if (!ouvert) return;
    const surPointeur = (e: PointerEvent) => {
      if (racine.current && !racine.current.contains(e.target as Node)) fermer();
    };
    document.addEventListener('pointerdown', surPointeur);
    return () => document.removeEventListener('pointerdown', surPointeur);
  }, [ouvert, fermer]);

  function stocker(texte: string, verifier: (t: string) => { valide: boolean; erreur?: string }) {
    surChange(texte);
    const resultat = verifier(texte);
    setMessage(resultat.valide ? null : (resultat.erreur ?? null));
  }

  function choisir(texte: string) {
    stocker(texte, lireDateFr);
    setVue(null);
  }

  function selectionnerSegment() {
    const champ = saisie.current;
    if (!champ) return;
    const { debut, fin } = segmentDate(champ.selectionStart ?? 0);
    champ.setSelectionRange(debut, Math.min(fin, champ.value.length));
  }

  function ouvrirSysteme() {
    const champ = natif.current;
    if (!champ) return;
    const iso = lireDateFr(valeur);
    champ.value = iso.valide ? iso.iso : '';
    try {
      if (typeof champ.showPicker === 'function') champ.showPicker();
      else champ.click();
    } catch {
      champ.click();
    }
  }

  const affiche = message ?? erreurEnregistrement ?? null;
  const lecture = lireDateFr(valeur);
  const jourCourant = lecture.valide ? lecture.iso : '';

  return (
    <div className="velkor-champ-date" ref={racine}>
      <div className="velkor-saisie-date">
        <input
          ref={saisie}
          id={id}
          type="text"
          inputMode="numeric"
          maxLength={10}
          autoComplete="off"
          placeholder={T.placeholder}
          title={titre}
          value={valeur}
          aria-invalid={affiche ? true : undefined}
          aria-describedby={affiche ? `${id}-erreur` : undefined}
          onChange={(e: ChangeEvent<HTMLInputElement>) => stocker(masquerDate(e.target.value), (t) => verifierDateSaisie(t))}
          onBlur={() => {
            const r = valeur.trim() === '' ? verifierDateSaisie('', obligatoire) : lireDateFr(valeur);
            setMessage(r.valide ? null : r.erreur);
          }}
          onDoubleClick={selectionnerSegment}
          onTouchEnd={() => {
            const maintenant = Date.now();
            if (maintenant - dernierToucher.current < DOUBLE_TOUCHER_MS) requestAnimationFrame(selectionnerSegment);
            dernierToucher.current = maintenant;
          }}
        />
        <button
          type="button"
          className="velkor-bouton-calendrier"
          title={T.infoCalendrier}
          aria-label={T.ouvrirCalendrier(libelle)}
          aria-expanded={ouvert}
          onClick={() => {
            const bord = racine.current?.getBoundingClientRect().left ?? 0;
            setVersGauche(bord + LARGEUR_CALENDRIER > window.innerWidth - 12);
            setVue(ouvert ? null : moisInitial(valeur));
          }}
        >
          <Icone nom="calendrier" />
        </button>
        <input
          ref={natif}
          type="date"
          className="velkor-date-native"
          tabIndex={-1}
          aria-hidden="true"
          onChange={(e) => {
            if (e.target.value) choisir(dateIsoVersFr(e.target.value));
          }}
        />
      </div>
      {vue && (
        <div
          ref={calendrier}
          className={versGauche ? 'velkor-calendrier velkor-calendrier-gauche' : 'velkor-calendrier'}
          role="dialog"
          aria-modal="true"
          aria-label={T.ouvrirCalendrier(libelle)}
        >
          <div className="velkor-calendrier-tete">
            <button
              type="button"
              className="velkor-bouton"
              title={T.infoMoinsDix}
              onClick={() => setVue({ ...vue, annee: borner(vue.annee - 10) })}
            >
              {T.moinsDix}
            </button>
            <select aria-label={T.choixMois} value={vue.mois} onChange={(e) => setVue({ ...vue, mois: Number(e.target.value) })}>
              {T.mois.map((nom, i) => (
                <option key={nom} value={i}>
                  {nom}
                </option>
              ))}
            </select>
            <select
              aria-label={T.choixAnnee}
              value={vue.annee}
              onChange={(e) => setVue({ ...vue, annee: Number(e.target.value) })}
            >
              {Array.from({ length: ANNEE_CALENDRIER_MAX - ANNEE_CALENDRIER_MIN + 1 }, (_, i) => ANNEE_CALENDRIER_MIN + i).map(
                (a) => (
                  <option key={a} value={a}>
                    {a}
                  </option>
                ),
              )}
            </select>
            <button
              type="button"
              className="velkor-bouton"
              title={T.infoPlusDix}
              onClick={() => setVue({ ...vue, annee: borner(vue.annee + 10) })}
            >
              {T.plusDix}
            </button>
          </div>
          <div className="velkor-calendrier-grille">
            {T.jours.map((j) => (
              <span key={j} className="velkor-calendrier-jour-semaine">
                {j}
              </span>
            ))}
            {joursDuMois(vue.annee, vue.mois).map((jour, i) => {
              if (jour === null) return <span key={`vide-${i}`} />;
              const texte = `${deux(jour)}/${deux(vue.mois + 1)}/${vue.annee}`;
              const courant = jourCourant === `${vue.annee}-${deux(vue.mois + 1)}-${deux(jour)}`;
              return (
                <button
                  key={texte}
                  type="button"
                  className={courant ? 'velkor-calendrier-jour velkor-calendrier-courant' : 'velkor-calendrier-jour'}
                  aria-label={texte}
                  aria-pressed={courant}
                  onClick={() => choisir(texte)}
                >
                  {jour}
                </button>
              );
            })}
          </div>
          <div className="velkor-calendrier-pied">
            <button type="button" className="velkor-bouton" onClick={() => choisir(aujourdhuiFr())}>
              {T.aujourdhui}
            </button>
            <button type="button" className="velkor-bouton" title={T.infoSysteme} onClick={ouvrirSysteme}>
              {T.systeme}
            </button>
            <button type="button" className="velkor-bouton" onClick={() => setVue(null)}>
              {T.fermer}
            </button>
          </div>
        </div>
      )}
      {affiche && (
        <p id={`${id}-erreur`} className="velkor-erreur-champ">
          {affiche}
        </p>
      )}
    </div>
  );
}
