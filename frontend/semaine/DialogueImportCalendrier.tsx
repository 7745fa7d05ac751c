import { useCallback, useEffect, useId, useLayoutEffect, useMemo, useRef, useState, type ChangeEvent } from 'react';
import type { ValeursFiche } from '../core/catalogue';
import {
  grouperParCours,
  nombreSeances,
  planImport,
  type GroupeCours,
  type PlanImport,
  type ResultatImportCalendrier,
} from '../core/calendrier/import';
import { lectureCalendrier, MAX_OCTETS_ICS, textesLectureIcs } from '../core/calendrier/lecture';
import { executerEnTranches } from '../documents/csv-tranches';
import { useCouche } from '../ui/PileRetour';
import { usePiegeFocus } from '../ui/piege-focus';
import '../ui/ui.css';
import './calendrier.css';

// The timetable import: the student picks a calendar file, sees its courses (each with its
// number of sessions and the teaching unit it goes to, or "not imported"), then writes
// them all at once. A file that does not read changes nothing and says why; the work runs
// in slices so the page keeps answering, and while it runs neither Escape nor a back
// request closes the dialog (an import under way finishes or changes nothing). Where the
// sessions go is the caller's: `importer` writes the plan.

const enMilliers = (n: number) => n.toLocaleString('fr-FR');
const seances = (n: number) => `${enMilliers(n)} séance${n > 1 ? 's' : ''}`;

export const textesImportCalendrier = {
  titre: 'Importer un emploi du temps (.ics)',
  explication:
    "Choisissez le fichier de calendrier (.ics) exporté par votre université. Chaque cours est rattaché à l'une de vos unités d'enseignement ; un nouvel import du même fichier met à jour les séances déjà importées.",
  choisir: 'Choisir un fichier .ics',
  choisirAutre: 'Choisir un autre fichier',
  fichier: 'Fichier de calendrier (.ics)',
  lecture: 'Lecture du fichier…',
  cours: 'Cours du fichier',
  seances,
  ignores: (n: number) => `${enMilliers(n)} événement${n > 1 ? 's' : ''} illisible${n > 1 ? 's' : ''} ignoré${n > 1 ? 's' : ''}.`,
  nePasImporter: 'Ne pas importer',
  total: (n: number, misesAJour: number) =>
    `${seances(n)} à importer${misesAJour > 0 ? `, dont ${enMilliers(misesAJour)} déjà importée${misesAJour > 1 ? 's' : ''} (mise${misesAJour > 1 ? 's' : ''} à jour)` : ''}.`,
  aucuneChoisie: "Choisissez une unité d'enseignement pour au moins un cours.",
  aucuneUnite: "Aucune unité d'enseignement : créez d'abord vos UE pour y rattacher les cours.",
  importer: (n: number) => `Importer ${seances(n)}`,
  ecriture: (faites: number, total: number) => `Enregistrement : ${enMilliers(faites)} / ${seances(total)}…`,
  annuler: 'Annuler',
  echec: "L'import a échoué : aucune séance n'a été enregistrée.",
} as const;

const T = textesImportCalendrier;
// Longest stretch of reading between two pauses.
const TRANCHE_MS = 16;

export interface ProprietesDialogueImportCalendrier {
  /** The student's teaching units, offered for each course. */
  unites: readonly ValeursFiche[];
  /** The timetable's records: those an earlier import made are updated, not duplicated. */
  existants: readonly ValeursFiche[];
  /** Writes the plan, all or nothing, telling its progress if it can. */
  importer: (plan: PlanImport, surProgression?: (faites: number, total: number) => void) => Promise<ResultatImportCalendrier>;
  surFermer: () => void;
  /** Called once the sessions are written, just before surFermer. */
  surImporte: (n: number) => void;
}

type Etape =
  | { nom: 'choix' }
  | { nom: 'lecture' }
  | { nom: 'apercu'; groupes: GroupeCours[]; ignores: number }
  | { nom: 'ecriture'; groupes: GroupeCours[]; ignores: number; faites: number; total: number };

const SANS_UE = '';

export function DialogueImportCalendrier(props: ProprietesDialogueImportCalendrier) {
  const { unites, existants } = props;
  const id = useId();
  const [etape, setEtape] = useState<Etape>({ nom: 'choix' });
  const [choix, setChoix] = useState<ReadonlyMap<string, string>>(new Map());
  const [erreur, setErreur] = useState('');
  const enCours = etape.nom === 'lecture' || etape.nom === 'ecriture';

  // The latest callbacks, for the closing handler registered once; whether work runs,
  // known from its start, before the render that shows it.
  const rappels = useRef(props);
  useLayoutEffect(() => {
    rappels.current = props;
  });
  const occupe = useRef(false);
  const monte = useRef(true);
  useEffect(() => {
    monte.current = true;
    return () => {
      monte.current = false;
    };
  }, []);

  const fermer = useCallback(() => {
    if (!occupe.current) rappels.current.surFermer();
    return true;
  }, []);
  useCouche('outils', true, fermer);
  const groupes = etape.nom === 'apercu' || etape.nom === 'ecriture' ? etape.groupes : null;
  // a new file's courses: the focus goes to the first of them, as when the dialog opened
  const dialogue = usePiegeFocus<HTMLDivElement>(fermer, { cle: groupes });
  const champFichier = useRef<HTMLInputElement>(null);
  const boutonChoisir = useRef<HTMLButtonElement>(null);
  const boutonImporter = useRef<HTMLButtonElement>(null);
  // A button disabled while the work ran lost the focus: it gets it back once enabled again.
  const rendreFocus = (bouton: { current: HTMLButtonElement | null }) => setTimeout(() => bouton.current?.focus(), 0);

  const codesUnites = useMemo(
    () => [...new Set(unites.map((u) => (typeof u.code_ue === 'string' ? u.code_ue.trim() : '')).filter((c) => c !== ''))],
    [unites],
  );
  const libelles = useMemo(() => {
    const parCode = new Map<string, string>();
    for (const u of unites) {
      const code = typeof u.code_ue === 'string' ? u.code_ue.trim() : '';
      const titre = typeof u.intitule_ue === 'string' ? u.intitule_ue.trim() : '';
      if (code && !parCode.has(code)) parCode.set(code, titre ? `${code} — ${titre}` : code);
    }
    return parCode;
  }, [unites]);

  const plan = useMemo(
    () =>
      groupes
        ? planImport(groupes, new Map(groupes.map((g) => [g.nom, choix.get(g.nom) || null])), existants)
        : { creations: [], miseAJour: [] },
    [groupes, choix, existants],
  );
  const total = nombreSeances(plan);

  async function lire(fichier: File) {
    setErreur('');
    if (fichier.size > MAX_OCTETS_ICS) {
      setErreur(textesLectureIcs.tropVolumineux);
      return;
    }
    occupe.current = true;
    setEtape({ nom: 'lecture' });
    let resultat;
    try {
      resultat = await executerEnTranches(lectureCalendrier(await fichier.text()), TRANCHE_MS);
    } catch {
      resultat = { ok: false as const, message: textesLectureIcs.illisible };
    }
    occupe.current = false;
    if (!monte.current) return;
    if (!resultat.ok) {
      setEtape({ nom: 'choix' });
      setErreur(resultat.message);
      rendreFocus(boutonChoisir);
      return;
    }
    const lus = grouperParCours(resultat.evenements, unites);
    setChoix(new Map(lus.map((g) => [g.nom, g.ueSuggeree ?? SANS_UE])));
    setEtape({ nom: 'apercu', groupes: lus, ignores: resultat.ignores });
  }

  function choisi(e: ChangeEvent<HTMLInputElement>) {
    const fichier = e.target.files?.[0];
    // emptied each time, so that choosing the same file again is a new choice
    e.target.value = '';
    if (fichier && !occupe.current) void lire(fichier);
  }

  async function importer() {
    if (occupe.current || etape.nom !== 'apercu' || total === 0) return;
    const { groupes: lus, ignores } = etape;
    occupe.current = true;
    setErreur('');
    setEtape({ nom: 'ecriture', groupes: lus, ignores, faites: 0, total });
    let resultat: ResultatImportCalendrier;
    try {
      resultat = await rappels.current.importer(plan, (faites, sur) => {
        if (monte.current) setEtape({ nom: 'ecriture', groupes: lus, ignores, faites, total: sur });
      });
    } catch {
      resultat = { ok: false, message: T.echec };
    }
    occupe.current = false;
    if (resultat.ok) {
      // reported even if the dialog is gone: the sessions are written
      rappels.current.surImporte(resultat.n);
      rappels.current.surFermer();
      return;
    }
    if (!monte.current) return;
    setEtape({ nom: 'apercu', groupes: lus, ignores });
    setErreur(resultat.message || T.echec);
    rendreFocus(boutonImporter);
  }

  const idErreur = `${id}-erreur`;
  const ignores = etape.nom === 'apercu' || etape.nom === 'ecriture' ? etape.ignores : 0;

  return (
    <div className="velkor-voile">
      <div
        ref={dialogue}
        className="velkor-dialogue velkor-import-ics"
        role="dialog"
        aria-modal="true"
        aria-labelledby={`${id}-titre`}
        aria-describedby={`${id}-texte`}
        aria-busy={enCours}
      >
        <h2 id={`${id}-titre`}>{T.titre}</h2>
        <p id={`${id}-texte`}>{T.explication}</p>
        <input
          ref={champFichier}
          type="file"
          accept=".ics,text/calendar"
          hidden
          aria-label={T.fichier}
          data-testid="choix-ics"
          onChange={choisi}
        />
        <button
          ref={boutonChoisir}
          type="button"
          className="velkor-bouton"
          disabled={enCours}
          aria-describedby={erreur ? idErreur : undefined}
          onClick={() => champFichier.current?.click()}
        >
          {groupes ? T.choisirAutre : T.choisir}
        </button>

        {groupes && (
          <fieldset className="velkor-import-ics-cours" disabled={enCours}>
            <legend>{T.cours}</legend>
            {codesUnites.length === 0 && <p>{T.aucuneUnite}</p>}
            <ul>
              {groupes.map((g, rang) => (
                <li key={g.nom}>
                  <label htmlFor={`${id}-cours-${rang}`}>
                    <span className="velkor-import-ics-nom">{g.nom}</span>
                    <span className="velkor-import-ics-nombre">{T.seances(g.nombre)}</span>
                  </label>
                  <select
                    id={`${id}-cours-${rang}`}
                    value={choix.get(g.nom) ?? SANS_UE}
                    onChange={(e) => {
                      const valeur = e.target.value;
                      setChoix((avant) => new Map(avant).set(g.nom, valeur));
                    }}
                  >
                    <option value={SANS_UE}>{T.nePasImporter}</option>
                    {codesUnites.map((code) => (
                      <option key={code} value={code}>
                        {libelles.get(code)}
                      </option>
                    ))}
                  </select>
                </li>
              ))}
            </ul>
          </fieldset>
        )}
        {ignores > 0 && <p>{T.ignores(ignores)}</p>}
        {groupes && (
          <p className="velkor-import-ics-total">{total > 0 ? T.total(total, plan.miseAJour.length) : T.aucuneChoisie}</p>
        )}

        <p id={idErreur} className="velkor-erreur" role="alert">
          {erreur}
        </p>
        <div role="status" aria-live="polite" className="velkor-import-ics-etat">
          {etape.nom === 'lecture' && T.lecture}
          {etape.nom === 'ecriture' && (
            <>
              <span>{T.ecriture(etape.faites, etape.total)}</span>
              <progress max={etape.total} value={etape.faites} aria-label={T.ecriture(etape.faites, etape.total)} />
            </>
          )}
        </div>

        <div className="velkor-actions-dialogue">
          <button type="button" className="velkor-bouton" disabled={enCours} onClick={fermer}>
            {T.annuler}
          </button>
          {groupes && (
            <button
              ref={boutonImporter}
              type="button"
              className="velkor-bouton velkor-bouton-primaire"
              disabled={enCours || total === 0}
              onClick={() => void importer()}
            >
              {T.importer(total)}
            </button>
          )}
        </div>
      </div>
    </div>
  );
}
