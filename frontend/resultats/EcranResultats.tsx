import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { ecrireStockage, lireStockage, supprimerStockage } from '../core/stockage-navigateur';
import { enregistrerStructure, type Structure } from '../core/structure';
import type { ConstruireBase64, Sauvegarder } from '../documents/export-pdf';
import { enregistrerFichier } from '../documents/sortie-fichier';
import { useTelephone } from '../ui/appareil';
import { CarteMessage } from '../ui/CarteMessage';
import { LimiteErreur } from '../ui/LimiteErreur';
import { formaterNote, resumeRegles, texteCredits } from './affichage';
import { BlocAVerifier } from './BlocAVerifier';
import {
  calculerResultats,
  lireDonneesResultats,
  lireNombre,
  resultatsDepuis,
  type AVerifier,
  type DonneesResultats,
  type Resultats,
} from './calcul';
import { FormulaireRegles } from './FormulaireRegles';
import { donneesReleve, exporterReleve, nomFichierReleve } from './releve';
import { avecRegles, lireRegles, type ReglesResultats } from './regles';
import { estNoteSaisie, TableauSemestre } from './TableauSemestre';
import { textesResultats as T } from './textes';
import { textesGraphiques as TG } from './textes-graphiques';
import { useDonneesResultats, type SourceLecture } from './useDonneesResultats';
import './resultats.css';

// The charts come with their library in a chunk of their own, fetched when results show.
// They can be hidden (a phone's screen, a slow device), and stay so on this device.
const GraphiquesResultats = lazy(() => import('./GraphiquesResultats'));
export const CLE_GRAPHIQUES_MASQUES = 'velkor-resultats-graphiques-masques';

/** The statement's charts; a statement without them rather than none when they cannot be drawn. */
async function dessinsReleve(resultats: Resultats, donnees: DonneesResultats, regles: ReglesResultats) {
  try {
    const { svgGraphiquesReleve } = await import('./graphiques-releve');
    return svgGraphiquesReleve(resultats, donnees, regles);
  } catch {
    return [];
  }
}

// The results screen: what the stored marks give, unit by unit and semester by semester,
// with fictive marks typed here to see what a coming mark would change. Fictive marks
// live in this screen's state only: never written, gone once the screen is left.

export interface ProprietesEcranResultats {
  source: SourceLecture;
  structure: Structure;
  identifiant: string;
  /** The owner on the main device: the rules can be changed here. */
  peutModifierRegles: boolean;
  surStructure: (structure: Structure) => void;
  surReglesEnregistrees: () => void;
  surOuvrirFiche: (element: AVerifier) => void;
  /** The statement's build and save (the worker's and the one file output by default). */
  documents?: { construire?: ConstruireBase64; sauvegarder?: Sauvegarder };
  /** The owner's display name: the statement's student name when the settings give none. */
  nomProprietaire?: string;
  /** Opens the help page on the LMD rules. */
  surAideRegles?: () => void;
}

export function EcranResultats({
  source,
  structure,
  identifiant,
  peutModifierRegles,
  surStructure,
  surReglesEnregistrees,
  surOuvrirFiche,
  documents,
  nomProprietaire = '',
  surAideRegles,
}: ProprietesEcranResultats) {
  const { donnees, erreur } = useDonneesResultats(source);
  const telephone = useTelephone();
  const regles = useMemo(() => lireRegles(structure), [structure]);
  // by unit record id, which may be any text ("constructor" too): a Map, never a plain object
  const [saisies, setSaisies] = useState<ReadonlyMap<string, string>>(() => new Map());
  const [message, setMessage] = useState('');
  const [enregistrement, setEnregistrement] = useState(false);
  const [releveEnCours, setReleveEnCours] = useState(false);
  const [graphiques, setGraphiques] = useState(() => lireStockage('local', CLE_GRAPHIQUES_MASQUES) === null);
  function basculerGraphiques() {
    if (graphiques) ecrireStockage('local', CLE_GRAPHIQUES_MASQUES, '1');
    else supprimerStockage('local', CLE_GRAPHIQUES_MASQUES);
    setGraphiques(!graphiques);
  }
  const monte = useRef(true);
  useEffect(
    () => () => {
      monte.current = false;
    },
    [],
  );

  const fictives = useMemo(
    () =>
      Object.fromEntries([...saisies].filter(([, texte]) => estNoteSaisie(texte)).map(([id, texte]) => [id, lireNombre(texte)!])),
    [saisies],
  );
  // the records are read once per load; a keystroke only computes again
  const lues = useMemo(() => (donnees ? lireDonneesResultats(donnees) : null), [donnees]);
  const resultats = useMemo(() => (lues ? resultatsDepuis(lues, regles, fictives) : null), [lues, regles, fictives]);
  const surSaisie = useCallback((id: string, texte: string) => setSaisies((s) => new Map(s).set(id, texte)), []);
  const simulation = Object.keys(fictives).length > 0;

  async function enregistrerRegles(nouvelles: ReglesResultats) {
    setEnregistrement(true);
    const suivante = avecRegles(structure, nouvelles);
    try {
      await enregistrerStructure(suivante, identifiant);
      if (!monte.current) return;
      surStructure(suivante);
      surReglesEnregistrees();
      setMessage(T.reglesEnregistrees);
    } catch (echec) {
      if (monte.current) setMessage(T.echecRegles + (echec instanceof Error ? echec.message : String(echec)));
    } finally {
      if (monte.current) setEnregistrement(false);
    }
  }

  async function produireReleve() {
    if (!donnees) return;
    setReleveEnCours(true);
    // the statement shows the stored marks only, whatever is being simulated
    const reels = lues ? resultatsDepuis(lues, regles) : calculerResultats(donnees, regles);
    const dessins = await dessinsReleve(reels, donnees, regles);
    const releve = donneesReleve(reels, structure, undefined, dessins, nomProprietaire);
    const resultat = await exporterReleve(releve, nomFichierReleve(structure, identifiant), {
      sauvegarder: documents?.sauvegarder ?? enregistrerFichier,
      ...(documents?.construire ? { construire: documents.construire } : {}),
    });
    if (!monte.current) return;
    setReleveEnCours(false);
    setMessage(resultat.message);
  }

  return (
    <section className="velkor-ecran-resultats">
      {message && <CarteMessage message={message} surFermer={() => setMessage('')} />}
      <h1>{T.titre}</h1>
      <p className="velkor-sous-titre">{T.intro}</p>
      {erreur && <p role="alert">{T.echecLecture + erreur}</p>}
      {!resultats && !erreur && <p aria-live="polite">{T.chargement}</p>}
      {resultats && (
        <>
          <div className="velkor-grille-indicateurs">
            <div className="velkor-carte-indicateur" data-total="global">
              <span className="velkor-libelle-indicateur">{T.creditsAcquis}</span>
              <strong>{`${formaterNote(resultats.creditsAcquis)} / ${formaterNote(resultats.creditsTotal)}`}</strong>
            </div>
            {resultats.cycles.map((c) => (
              <div key={c.cycle} className="velkor-carte-indicateur">
                <span className="velkor-libelle-indicateur">{c.cycle}</span>
                <strong>{`${formaterNote(c.creditsAcquis)} / ${formaterNote(c.creditsTotal)}`}</strong>
              </div>
            ))}
          </div>
          <div className="velkor-actions-resultats">
            <button
              type="button"
              className="velkor-bouton velkor-bouton-primaire"
              disabled={releveEnCours || resultats.cycles.length === 0}
              onClick={() => void produireReleve()}
            >
              {releveEnCours ? T.releveEnCours : T.releve}
            </button>
            {resultats.cycles.length > 0 && (
              <button type="button" className="velkor-bouton" onClick={basculerGraphiques}>
                {graphiques ? TG.masquer : TG.afficher}
              </button>
            )}
            {surAideRegles && (
              <button type="button" className="velkor-bouton" onClick={surAideRegles}>
                {T.aideRegles}
              </button>
            )}
            {simulation && (
              <button type="button" className="velkor-bouton" onClick={() => setSaisies(new Map())}>
                {T.effacerFictives}
              </button>
            )}
          </div>
          <p className="velkor-boite-info">{T.simulation}</p>
          {resultats.cycles.length === 0 && <p>{T.aucuneUnite}</p>}
          {graphiques && donnees && resultats.cycles.length > 0 && (
            <LimiteErreur titre={TG.echec} niveauTitre={2}>
              <Suspense fallback={<p aria-live="polite">{TG.chargement}</p>}>
                <GraphiquesResultats donnees={donnees} regles={regles} resultats={resultats} fictives={fictives} />
              </Suspense>
            </LimiteErreur>
          )}
          {resultats.cycles.flatMap((c) =>
            c.annees.map((a) => (
              <div key={a.libelle} className="velkor-annee-resultats">
                <h2>
                  {a.periodes.length === 2 ? T.moyenneAnnuelle(a.libelle, formaterNote(a.moyenne)) : a.libelle}
                  <span>{texteCredits(a.creditsAcquis, a.creditsTotal)}</span>
                </h2>
                {a.periodes.map((p) => (
                  <TableauSemestre key={p.libelle} periode={p} saisies={saisies} surSaisie={surSaisie} enCartes={telephone} />
                ))}
              </div>
            )),
          )}
          <BlocAVerifier elements={resultats.aVerifier} surOuvrir={surOuvrirFiche} />
        </>
      )}
      <section className="velkor-bloc-regles" aria-labelledby="titre-regles">
        <h2 id="titre-regles">{T.regles}</h2>
        <p>{resumeRegles(regles)}</p>
        {peutModifierRegles && (
          <FormulaireRegles
            key={JSON.stringify(regles)}
            regles={regles}
            enCours={enregistrement}
            surEnregistrer={(r) => void enregistrerRegles(r)}
            surInvalide={() => setMessage(T.reglesInvalides)}
          />
        )}
      </section>
    </section>
  );
}
