import { useCallback, useEffect, useId, useLayoutEffect, useRef, useState, type FormEvent } from 'react';
import { LONGUEUR_MIN_PHRASE, SauvegardeIllisible, phraseAcceptable, sauvegardesDisponibles } from '../core/sauvegarde';
import {
  RestaurationEchouee,
  exporterSauvegardeEnFlux,
  preparerSauvegarde,
  restaurerSauvegarde,
  type ProgressionSauvegarde,
} from '../core/sauvegarde-travail';
import { structureSurDefauts, type Structure } from '../core/structure';
import { enregistrerFichier } from '../documents/sortie-fichier';
import { useCouche } from '../ui/PileRetour';
import { usePiegeFocus } from '../ui/piege-focus';
import '../ui/ui.css';

// The encrypted backup's dialog: one passphrase, then either the export (the settings as
// the screen holds them and every module store, encrypted and saved as a file) or the
// restore of a chosen file. The passphrase lives in this dialog's state only and is never
// stored. While the work runs the status line names its step, the buttons are disabled and
// neither a back request nor Escape closes the dialog: a restore under way finishes or
// changes nothing, and the student must learn which.

/** Groups of three digits separated by spaces, as the dialog's fixed text writes 600 000. */
const enMilliers = (n: number) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');

export const textesDialogueSauvegarde = {
  titreExport: 'Exporter une sauvegarde chiffrée',
  titreImport: 'Restaurer une sauvegarde chiffrée',
  explication: 'Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase secrète.',
  phrase: 'Phrase secrète *',
  indication: `${LONGUEUR_MIN_PHRASE} caractères minimum`,
  annuler: 'Annuler',
  chiffrer: 'Chiffrer et enregistrer',
  dechiffrer: 'Déchiffrer et restaurer',
  phraseCourte: `La phrase secrète doit contenir au moins ${LONGUEUR_MIN_PHRASE} caractères.`,
  echecExport: 'Échec de la sauvegarde.',
  exportCree: 'Sauvegarde chiffrée AES-256-GCM créée. ',
  illisible: 'Phrase secrète incorrecte ou fichier de sauvegarde invalide.',
  restaurationEchouee: (raison: string) =>
    `La restauration a échoué : aucune donnée n'a été modifiée.${raison ? ` (${raison})` : ''}`,
  restauree: (modules: number, fiches: number) => `Sauvegarde restaurée : ${modules} module(s), ${fiches} fiche(s).`,
  indisponible:
    "Les sauvegardes chiffrées ne sont pas disponibles sur cette page : le chiffrement AES-256-GCM exige un contexte sécurisé (Web Crypto). Faites la sauvegarde depuis l'appareil principal.",
  etapes: {
    derivation: (iterations: number) => `Dérivation de la clé (PBKDF2 ${enMilliers(iterations)} itérations)…`,
    chiffrement: 'Chiffrement…',
    enregistrement: 'Enregistrement du fichier…',
    'lecture-fichier': 'Lecture du fichier…',
    dechiffrement: 'Déchiffrement…',
    restauration: 'Restauration…',
  },
} as const;

const T = textesDialogueSauvegarde;

export interface ResultatSauvegarde {
  message: string;
  /** After a restore of a backup that held settings: the defaults overlaid by them. */
  structure?: Structure;
}

export interface ProprietesDialogueSauvegarde {
  mode: 'export' | 'import';
  /** The chosen backup file's text (import). */
  texteFichier?: string;
  /** The chosen file itself (import): read off the page's thread, preferred for large files. */
  fichier?: Blob;
  /** The settings as the screen holds them, unsaved edits included (export). */
  structure: Structure;
  /** Who restores, for the journal. */
  identifiant: string;
  surFermer: () => void;
  /** Called once the work is done, just before surFermer. */
  surTermine: (resultat: ResultatSauvegarde) => void;
  /** Key derivation rounds of an export: 600 000; fewer only where tests need speed. */
  iterations?: number;
}

type Statut = ProgressionSauvegarde | { etape: 'enregistrement' };

function texteStatut(statut: Statut): string {
  if (statut.etape === 'derivation') return T.etapes.derivation(statut.iterations ?? 600_000);
  return T.etapes[statut.etape];
}

const texteErreur = (erreur: unknown) => (erreur instanceof Error ? erreur.message : '');

export function DialogueSauvegarde(props: ProprietesDialogueSauvegarde) {
  const { mode, structure, identifiant, iterations } = props;
  const id = useId();
  const disponible = sauvegardesDisponibles();
  const [phrase, setPhrase] = useState('');
  const [erreur, setErreur] = useState('');
  const [statut, setStatut] = useState<Statut | null>(null);
  const enCours = statut !== null;

  // The latest callbacks, for the closing handler registered once; whether work runs,
  // known from the submission on, before the render that shows it.
  const rappels = useRef(props);
  useLayoutEffect(() => {
    rappels.current = props;
  });
  const occupe = useRef(false);
  const monte = useRef(true);
  useEffect(
    () => () => {
      monte.current = false;
    },
    [],
  );

  // the worker is started while the passphrase is typed, not after it
  useEffect(() => (disponible ? preparerSauvegarde() : undefined), [disponible]);

  const fermer = useCallback(() => {
    // a request while the work runs is taken (nothing behind the dialog moves) but ignored
    if (!occupe.current) rappels.current.surFermer();
    return true;
  }, []);
  useCouche('sauvegarde', true, fermer);

  // The field (or, without one, the title) has the focus from the start, Tab stays in the
  // dialog, Escape closes it as a back request does, and what had the focus before gets
  // it back when the dialog goes.
  const dialogue = usePiegeFocus<HTMLFormElement>(fermer);
  const champ = useRef<HTMLInputElement>(null);

  function terminer(resultat: ResultatSauvegarde) {
    occupe.current = false;
    if (monte.current) setStatut(null);
    rappels.current.surTermine(resultat);
    rappels.current.surFermer();
  }

  function echouer(message: string) {
    occupe.current = false;
    if (!monte.current) return;
    setStatut(null);
    setErreur(message);
    // the field comes back enabled on the next render: give it the focus then
    setTimeout(() => champ.current?.select(), 0);
  }

  // The file's parts as the worker writes them, the saving step shown from the first one.
  // Closed by its owner meanwhile, the dialog saves no file behind its back: the parts
  // end in a failure, and the host is never asked to write what it received.
  async function* partiesTantQueOuvert<T>(parties: AsyncIterable<T>) {
    let premiere = true;
    for await (const partie of parties) {
      if (!monte.current) throw new Error(T.echecExport);
      if (premiere) setStatut({ etape: 'enregistrement' });
      premiere = false;
      yield partie;
    }
    if (!monte.current) throw new Error(T.echecExport);
  }

  async function exporter() {
    let envoi;
    try {
      envoi = exporterSauvegardeEnFlux({ structure, phrase, iterations, suivi: setStatut });
    } catch (e) {
      echouer(texteErreur(e) || T.echecExport);
      return;
    }
    // handed over while it is written: each part goes to the host as soon as it is there
    const sortie = enregistrerFichier(envoi.nomFichier, envoi.typeMedia, partiesTantQueOuvert(envoi.base64), false);
    try {
      await envoi.fin;
    } catch (e) {
      echouer(texteErreur(e) || T.echecExport);
      return;
    }
    const { ok, message } = await sortie;
    if (!monte.current && !ok) return; // closed meanwhile: nothing was saved, nothing to say
    terminer({ message: ok ? T.exportCree + message : message });
  }

  async function restaurer() {
    const source = props.fichier ?? props.texteFichier;
    if (source === undefined) {
      echouer(T.illisible);
      return;
    }
    try {
      const resultat = await restaurerSauvegarde({ source, phrase, utilisateur: identifiant, suivi: setStatut });
      // reported even if the dialog is gone: the records did change
      terminer({
        message: T.restauree(resultat.tablesRestaurees, resultat.lignesRestaurees),
        ...(resultat.structure ? { structure: structureSurDefauts(resultat.structure) } : {}),
      });
    } catch (e) {
      if (e instanceof RestaurationEchouee) echouer(T.restaurationEchouee(e.raison));
      else if (e instanceof SauvegardeIllisible) echouer(T.illisible);
      // a worker that stopped half-way: its transaction never committed
      else echouer(T.restaurationEchouee(texteErreur(e)));
    }
  }

  function soumettre(e: FormEvent) {
    e.preventDefault();
    if (occupe.current) return;
    if (!phraseAcceptable(phrase)) {
      setErreur(T.phraseCourte);
      champ.current?.focus();
      return;
    }
    setErreur('');
    occupe.current = true;
    setStatut(mode === 'export' ? { etape: 'derivation', iterations: iterations ?? 600_000 } : { etape: 'lecture-fichier' });
    void (mode === 'export' ? exporter() : restaurer());
  }

  const titre = mode === 'export' ? T.titreExport : T.titreImport;
  const idErreur = `${id}-erreur`;

  return (
    <div className="velkor-voile">
      <form
        ref={dialogue}
        className="velkor-dialogue velkor-dialogue-sauvegarde"
        role="dialog"
        aria-modal="true"
        aria-labelledby={`${id}-titre`}
        aria-describedby={`${id}-texte`}
        aria-busy={enCours}
        noValidate
        onSubmit={soumettre}
      >
        <h2 id={`${id}-titre`}>{titre}</h2>
        <p id={`${id}-texte`}>{disponible ? T.explication : T.indisponible}</p>
        {disponible && (
          <>
            <div className="velkor-champ">
              <label htmlFor={`${id}-phrase`}>{T.phrase}</label>
              <input
                ref={champ}
                id={`${id}-phrase`}
                type="password"
                autoComplete={mode === 'export' ? 'new-password' : 'current-password'}
                placeholder={T.indication}
                value={phrase}
                disabled={enCours}
                aria-invalid={erreur !== ''}
                aria-describedby={erreur ? idErreur : undefined}
                onChange={(e) => {
                  setPhrase(e.target.value);
                  setErreur('');
                }}
              />
            </div>
            <p id={idErreur} className="velkor-erreur" role="alert">
              {erreur}
            </p>
            <p role="status" aria-live="polite">
              {statut ? texteStatut(statut) : ''}
            </p>
          </>
        )}
        <div className="velkor-actions-dialogue">
          <button type="button" className="velkor-bouton" disabled={enCours} onClick={fermer}>
            {T.annuler}
          </button>
          {disponible && (
            <button type="submit" className="velkor-bouton velkor-bouton-primaire" disabled={enCours}>
              {mode === 'export' ? T.chiffrer : T.dechiffrer}
            </button>
          )}
        </div>
      </form>
    </div>
  );
}
