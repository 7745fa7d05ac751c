import { useEffect, useId, useRef, useState } from 'react';
import { lireHeure, MESSAGES_HEURE } from '../core/heures';
import { hoteDisponible } from '../hote/hote';
import { JOURS_AVANCE, REGLAGES_RAPPELS_PAR_DEFAUT, type JoursAvance, type ReglagesRappels } from './rappels';
import { enregistrerReglagesRappels, lireReglagesRappels } from './useRappels';

// The "Rappels" card of the settings: the daily desktop reminder on or off, how many days
// ahead it looks, and its hour. Each choice is stored at once; the hour once it is left
// (or Enter is pressed) and reads as a time, otherwise the field says what it expects and
// nothing is stored. Only the desktop window shows notifications (a collaborator's
// browser has no host and is not a secure context): elsewhere the card is not drawn.

export const textesRappelsParametres = {
  titre: 'Rappels',
  explication:
    'Une notification par jour sur cet ordinateur pour les devoirs à rendre, les examens et les frais à payer qui arrivent à échéance.',
  actif: 'Recevoir un rappel quotidien des échéances',
  joursAvance: 'Échéances rappelées',
  optionJours: (n: number) => (n === 1 ? "Aujourd'hui et demain" : `Aujourd'hui et les ${n} jours suivants`),
  heure: 'Heure du rappel (HH:MM)',
  heureInvalide: `Heure du rappel non valide. ${MESSAGES_HEURE.format}`,
  enregistre: 'Rappels enregistrés.',
  echecEnregistrement: (raison: string) => `Enregistrement des rappels impossible : ${raison.replace(/[.\s]+$/, '')}.`,
  echecLecture: 'Réglages des rappels illisibles : les valeurs par défaut sont affichées.',
} as const;

const T = textesRappelsParametres;

const raison = (erreur: unknown) =>
  typeof (erreur as { message?: unknown } | null)?.message === 'string'
    ? (erreur as { message: string }).message
    : String(erreur);

export function CarteRappels() {
  if (!hoteDisponible()) return null;
  return <CarteRappelsBureau />;
}

function CarteRappelsBureau() {
  const id = useId();
  const [reglages, setReglages] = useState<ReglagesRappels>(REGLAGES_RAPPELS_PAR_DEFAUT);
  const [saisieHeure, setSaisieHeure] = useState(REGLAGES_RAPPELS_PAR_DEFAUT.heure);
  const [erreurHeure, setErreurHeure] = useState('');
  const [etat, setEtat] = useState('');
  // the newest settings, so that two quick changes each build on the other
  const courants = useRef(reglages);
  const modifie = useRef(false);

  useEffect(() => {
    let actif = true;
    lireReglagesRappels().then(
      (lus) => {
        // a choice made while reading wins over what was stored
        if (!actif || modifie.current) return;
        courants.current = lus;
        setReglages(lus);
        setSaisieHeure(lus.heure);
      },
      () => actif && setEtat(T.echecLecture),
    );
    return () => {
      actif = false;
    };
  }, []);

  function changer(modification: Partial<ReglagesRappels>) {
    modifie.current = true;
    const suivants = { ...courants.current, ...modification };
    courants.current = suivants;
    setReglages(suivants);
    enregistrerReglagesRappels(suivants).then(
      () => setEtat(T.enregistre),
      (erreur: unknown) => setEtat(T.echecEnregistrement(raison(erreur))),
    );
  }

  function validerHeure() {
    const lue = lireHeure(saisieHeure);
    if (!lue.valide) {
      setErreurHeure(T.heureInvalide);
      return;
    }
    setErreurHeure('');
    setSaisieHeure(lue.texte);
    if (lue.texte !== courants.current.heure) changer({ heure: lue.texte });
  }

  const idErreur = `${id}-erreur-heure`;
  return (
    <section id="parametres-rappels" className="velkor-carte-parametres" aria-labelledby={`${id}-titre`}>
      <h2 id={`${id}-titre`}>{T.titre}</h2>
      <p className="velkor-explication-parametres">{T.explication}</p>
      {/* the whole 44 px row is the switch's label, so a finger anywhere on it reaches it */}
      <label className="velkor-case-visuel" htmlFor={`${id}-actif`}>
        <input
          id={`${id}-actif`}
          type="checkbox"
          role="switch"
          checked={reglages.actif}
          onChange={(e) => changer({ actif: e.target.checked })}
        />
        <span>{T.actif}</span>
      </label>
      <div className="velkor-grille-parametres">
        <div className="velkor-champ">
          <label htmlFor={`${id}-jours`}>{T.joursAvance}</label>
          <select
            id={`${id}-jours`}
            value={reglages.joursAvance}
            onChange={(e) => changer({ joursAvance: Number(e.target.value) as JoursAvance })}
          >
            {JOURS_AVANCE.map((n) => (
              <option key={n} value={n}>
                {T.optionJours(n)}
              </option>
            ))}
          </select>
        </div>
        <div className="velkor-champ">
          <label htmlFor={`${id}-heure`}>{T.heure}</label>
          <input
            id={`${id}-heure`}
            type="text"
            inputMode="numeric"
            autoComplete="off"
            value={saisieHeure}
            aria-invalid={erreurHeure !== ''}
            aria-describedby={erreurHeure ? idErreur : undefined}
            onChange={(e) => {
              setSaisieHeure(e.target.value);
              setErreurHeure('');
            }}
            onBlur={validerHeure}
            onKeyDown={(e) => {
              if (e.key === 'Enter') validerHeure();
            }}
          />
          {erreurHeure && (
            <p id={idErreur} className="velkor-erreur" role="alert">
              {erreurHeure}
            </p>
          )}
        </div>
      </div>
      <p role="status" aria-live="polite">
        {etat}
      </p>
    </section>
  );
}
