import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { effacerExemples, genererExemples } from '../core/exemples';
import { paysParCode, reglagesPourPays } from '../core/pays';
import { enregistrerStructure, lireStructure, type Structure } from '../core/structure';
import type { Orientation } from '../documents/document';
import { choisirOrientation, lireOrientations, orientationRecommandee, retablirRecommandations } from '../documents/orientation';
import { SelecteurOrientation } from '../documents/SelecteurOrientation';
import type { AffichageFormulaires } from '../ui/affichage-formulaires';
import { CarteMessage } from '../ui/CarteMessage';
import { CarteAffichage } from './CarteAffichage';
import { CarteEtudiant } from './CarteEtudiant';
import { CarteVisuels, type CleImage, type Visuel } from './CarteVisuels';
import { DialogueSauvegarde, type ResultatSauvegarde } from './DialogueSauvegarde';
import { refusEtudiant } from './etudiant';
import { lireImageDocument } from './image-document';
import {
  textesAffichage,
  textesEtudiant,
  textesIdentite,
  textesOrientationParametres,
  textesParametres as T,
  textesRubriques,
  textesVisuels,
} from './textes';
import './parametres.css';
import { OptionsPays } from '../ui/OptionsPays';

// The owner's settings screen. The organisation settings it edits are the shell's: every
// keystroke changes them in memory at once (the dashboard and documents follow), and they
// are stored whole by "Enregistrer l'identité" or by any action of the images card. Until
// then the screen reports unsaved changes; left without saving, it puts back the settings
// last stored, so nothing on screen vanishes at the next start. Orientations and form
// display settings are stored at once, each by its own module.

export interface ProprietesEcranParametres {
  structure: Structure;
  surStructure: (structure: Structure) => void;
  /** The signed-in account's name, for the journal and the backups. */
  identifiant: string;
  telephone: boolean;
  affichage: AffichageFormulaires;
  surAffichage: (valeurs: AffichageFormulaires, parUtilisateur: boolean) => void;
  surDonneesChangees: () => void;
  surNonEnregistre: (nonEnregistre: boolean) => void;
  /** Called once settings are stored: where they are shared with collaborators. */
  surParametresEnregistres?: (structure: Structure) => void;
  /** Cards of other parts of the application, drawn after the settings' own (the desktop reminders). */
  cartesEnPlus?: ReactNode;
}

type Rubrique = keyof typeof textesRubriques;
const idRubrique = (rubrique: Rubrique) => `parametres-${rubrique}`;
const RUBRIQUES = Object.keys(textesRubriques) as Rubrique[];

type ChampTexte = 'nomOrganisme' | 'villeSignature' | 'signataireFonction' | 'signataireNom' | 'mentionsDroite';

// the three fields set side by side on phones
const CHAMPS_SIGNATURE: readonly (readonly [ChampTexte, string])[] = [
  ['villeSignature', textesIdentite.ville],
  ['signataireFonction', textesIdentite.fonction],
  ['signataireNom', textesIdentite.signataire],
];

// a DOMException from the storage is not always an Error of this realm: its message is
const raison = (erreur: unknown) =>
  typeof (erreur as { message?: unknown } | null)?.message === 'string'
    ? (erreur as { message: string }).message
    : String(erreur);

function Carte({ rubrique, titre, children }: { rubrique: Rubrique; titre: string; children: ReactNode }) {
  return (
    <section id={idRubrique(rubrique)} className="velkor-carte-parametres" aria-labelledby={`${idRubrique(rubrique)}-titre`}>
      <h2 id={`${idRubrique(rubrique)}-titre`}>{titre}</h2>
      {children}
    </section>
  );
}

function ChampTexteStructure({
  champ,
  libelle,
  structure,
  surChange,
  classe = '',
}: {
  champ: ChampTexte;
  libelle: string;
  structure: Structure;
  surChange: (champ: ChampTexte, valeur: string) => void;
  classe?: string;
}) {
  const id = `parametres-${champ}`;
  const commun = {
    id,
    value: structure[champ],
    onChange: (e: { target: { value: string } }) => surChange(champ, e.target.value),
  };
  return (
    <div className={`velkor-champ ${classe}`}>
      <label htmlFor={id}>{libelle}</label>
      {champ === 'mentionsDroite' ? <textarea rows={3} {...commun} /> : <input type="text" {...commun} />}
    </div>
  );
}

function allerARubrique(rubrique: Rubrique) {
  document.getElementById(idRubrique(rubrique))?.scrollIntoView?.({ behavior: 'smooth', block: 'start' });
}

export function EcranParametres({
  structure,
  surStructure,
  identifiant,
  telephone,
  affichage,
  surAffichage,
  surDonneesChangees,
  surNonEnregistre,
  surParametresEnregistres,
  cartesEnPlus,
}: ProprietesEcranParametres) {
  const [message, setMessage] = useState('');
  // The settings as last stored; the shell's differ from them while edits are unsaved.
  const [stockee, setStockee] = useState(structure);
  const [orientations, setOrientations] = useState(lireOrientations);
  const [exemplesEnCours, setExemplesEnCours] = useState(false);
  // the image whose imported picture is being redrawn
  const [visuelEnCours, setVisuelEnCours] = useState<CleImage | null>(null);
  // the backup dialog, when open: an export, or the restore of the chosen file (which the
  // dialog reads off the page's thread)
  const [sauvegarde, setSauvegarde] = useState<{ mode: 'export' } | { mode: 'import'; fichier: File } | null>(null);

  const nonEnregistre = structure !== stockee;
  // Told in the same commit as the message that says the settings are saved: a back request
  // right after it never meets the unsaved-changes question.
  useLayoutEffect(() => surNonEnregistre(nonEnregistre), [nonEnregistre, surNonEnregistre]);

  // The handlers build on the newest settings, including those handed to the shell by an
  // earlier handler whose render has not happened yet.
  const courante = useRef(structure);
  const enregistrements = useRef(0);
  const aQuitter = useRef({ structure, stockee, surStructure });
  useLayoutEffect(() => {
    courante.current = structure;
    aQuitter.current = { structure, stockee, surStructure };
  });
  useEffect(
    () => () => {
      const { structure: enMemoire, stockee: derniere, surStructure: remettre } = aQuitter.current;
      if (enMemoire !== derniere) remettre(derniere);
      // a save still running when the screen is left settles what is stored: read it back
      if (enregistrements.current > 0) lireStructure().then(remettre, () => undefined);
    },
    [],
  );

  const changer = useCallback(
    (suivante: Structure) => {
      courante.current = suivante;
      surStructure(suivante);
    },
    [surStructure],
  );

  /** Says why the settings in memory cannot be stored (an academic year that is not one); true then. */
  function refuser(structure: Structure): boolean {
    const refus = refusEtudiant(structure);
    if (refus) setMessage(refus);
    return refus !== null;
  }

  /** Stores the settings changed by `modifier`; false when they were refused or the write failed. */
  async function enregistrer(modifier: (s: Structure) => Structure, messageReussite: string = T.enregistre): Promise<boolean> {
    const suivante = modifier(courante.current);
    changer(suivante);
    if (refuser(suivante)) return false;
    enregistrements.current++;
    try {
      await enregistrerStructure(suivante, identifiant);
    } catch (erreur) {
      setMessage(T.echecEnregistrement(raison(erreur)));
      return false;
    } finally {
      enregistrements.current--;
    }
    setStockee(suivante);
    setMessage(messageReussite);
    surParametresEnregistres?.(suivante);
    return true;
  }

  function modifierChamp(champ: ChampTexte, valeur: string) {
    changer({ ...courante.current, [champ]: valeur });
  }

  async function importerVisuel(visuel: Visuel, fichier: File) {
    // the picture would be stored with the rest of the settings: refused before it is read
    if (refuser(courante.current)) return;
    setVisuelEnCours(visuel.image);
    const lue = await lireImageDocument(fichier).finally(() => setVisuelEnCours(null));
    if (!lue.ok) {
      setMessage(lue.raison === 'trop-lourd' ? textesVisuels.tropLourd : textesVisuels.illisible);
      return;
    }
    const adresse = lue.adresse;
    const avant = courante.current;
    const reussi = await enregistrer((s) => ({ ...s, [visuel.image]: adresse, [visuel.drapeau]: true }), textesVisuels.importe);
    if (!reussi) {
      // an image that could not be kept is not shown either
      changer(avant);
      setMessage(textesVisuels.illisible);
    }
  }

  function choisirOrientationType(type: 'fiche' | 'liste' | 'vierge', orientation: Orientation) {
    setOrientations(choisirOrientation(type, orientation));
    const O = textesOrientationParametres;
    setMessage({ fiche: O.ficheEnregistree, liste: O.listeEnregistree, vierge: O.viergeEnregistree }[type](orientation));
  }

  async function exemples(action: 'generer' | 'effacer') {
    const A = textesAffichage;
    setExemplesEnCours(true);
    try {
      if (action === 'generer') setMessage(A.crees(await genererExemples(identifiant)));
      else setMessage(A.supprimes(await effacerExemples(identifiant)));
    } catch (erreur) {
      setMessage((action === 'generer' ? A.echecGeneration : A.echecEffacement)(raison(erreur)));
    } finally {
      setExemplesEnCours(false);
      surDonneesChangees();
    }
  }

  /** What the backup dialog reports once done: a restore brings its records and maybe its settings, already stored. */
  function sauvegardeTerminee(mode: 'export' | 'import', resultat: ResultatSauvegarde) {
    setMessage(resultat.message);
    if (resultat.structure) {
      setStockee(resultat.structure);
      changer(resultat.structure);
    }
    if (mode === 'import') surDonneesChangees();
  }

  const I = textesIdentite;
  const O = textesOrientationParametres;
  const pays = paysParCode(structure.paysCode);

  return (
    <section className={`velkor-ecran-parametres${telephone ? ' velkor-parametres-telephone' : ''}`}>
      <h1>{T.titre}</h1>
      {telephone && (
        <nav className="velkor-rubriques-parametres" aria-label={T.rubriques}>
          {RUBRIQUES.map((r) => (
            <a
              key={r}
              href={`#${idRubrique(r)}`}
              onClick={(e) => {
                e.preventDefault();
                allerARubrique(r);
              }}
            >
              {textesRubriques[r]}
            </a>
          ))}
        </nav>
      )}
      {message && (
        <div className="velkor-message-parametres">
          <CarteMessage message={message} surFermer={() => setMessage('')} />
        </div>
      )}

      <Carte rubrique="identite" titre={I.titre}>
        <div className="velkor-grille-parametres">
          <ChampTexteStructure
            champ="nomOrganisme"
            libelle={I.entreprise}
            structure={structure}
            surChange={modifierChamp}
            classe="velkor-plein-telephone"
          />
          <div className="velkor-champ velkor-plein-telephone">
            <label htmlFor="parametres-pays">{I.pays}</label>
            <select
              id="parametres-pays"
              value={pays.code}
              onChange={(e) => changer({ ...courante.current, ...reglagesPourPays(e.target.value) })}
            >
              <OptionsPays />
            </select>
          </div>
          {CHAMPS_SIGNATURE.map(([champ, libelle]) => (
            <ChampTexteStructure
              key={champ}
              champ={champ}
              libelle={libelle}
              structure={structure}
              surChange={modifierChamp}
              classe="velkor-demi-telephone"
            />
          ))}
          <ChampTexteStructure
            champ="mentionsDroite"
            libelle={I.mentions}
            structure={structure}
            surChange={modifierChamp}
            classe="velkor-pleine-largeur"
          />
        </div>
        <div className="velkor-actions-carte">
          <button type="button" className="velkor-bouton velkor-bouton-primaire" onClick={() => void enregistrer((s) => s)}>
            {I.enregistrer}
          </button>
        </div>
      </Carte>

      <Carte rubrique="etudiant" titre={textesEtudiant.titre}>
        <CarteEtudiant
          structure={structure}
          surChange={(champ, valeur) => changer({ ...courante.current, [champ]: valeur })}
          surEnregistrer={() => void enregistrer((s) => s, textesEtudiant.enregistre)}
        />
      </Carte>

      <Carte rubrique="visuels" titre={textesVisuels.titre}>
        <CarteVisuels
          structure={structure}
          enCours={visuelEnCours}
          surFichier={(visuel, fichier) => void importerVisuel(visuel, fichier)}
          surCase={(visuel, coche) => void enregistrer((s) => ({ ...s, [visuel.drapeau]: coche }))}
          surManuscrit={() =>
            void enregistrer((s) => ({ ...s, apposerSignature: false, apposerCachet: false }), textesVisuels.manuscritActive)
          }
        />
      </Carte>

      <Carte rubrique="orientation" titre={O.titre}>
        <p className="velkor-explication-parametres">{O.explication}</p>
        {(['fiche', 'liste', 'vierge'] as const).map((type) => (
          <div key={type} className="velkor-ligne-orientation" role="group" aria-labelledby={`parametres-orientation-${type}`}>
            <span className="velkor-libelle-ligne" id={`parametres-orientation-${type}`}>
              {O[type]}
            </span>
            <SelecteurOrientation
              valeur={orientations[type]}
              recommandee={orientationRecommandee(type)}
              surChoix={(o) => choisirOrientationType(type, o)}
            />
          </div>
        ))}
        <div className="velkor-actions-carte">
          <button
            type="button"
            className="velkor-bouton"
            onClick={() => {
              setOrientations(retablirRecommandations());
              setMessage(O.retablies);
            }}
          >
            {O.retablir}
          </button>
        </div>
      </Carte>

      <Carte rubrique="affichage" titre={textesAffichage.titre}>
        <CarteAffichage
          affichage={affichage}
          telephone={telephone}
          occupe={exemplesEnCours}
          surAffichage={surAffichage}
          surExporter={() => setSauvegarde({ mode: 'export' })}
          surFichierSauvegarde={(fichier) => setSauvegarde({ mode: 'import', fichier })}
          surGenerer={() => void exemples('generer')}
          surEffacer={() => void exemples('effacer')}
        />
      </Carte>

      {cartesEnPlus}

      {sauvegarde && (
        <DialogueSauvegarde
          mode={sauvegarde.mode}
          fichier={sauvegarde.mode === 'import' ? sauvegarde.fichier : undefined}
          structure={structure}
          identifiant={identifiant}
          surFermer={() => setSauvegarde(null)}
          surTermine={(resultat) => sauvegardeTerminee(sauvegarde.mode, resultat)}
        />
      )}
    </section>
  );
}
