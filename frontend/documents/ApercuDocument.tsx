import { useCallback, useLayoutEffect, useRef, useState, type Ref } from 'react';
import { useTelephone } from '../ui/appareil';
import { useCouche } from '../ui/PileRetour';
import { usePiegeFocus } from '../ui/piege-focus';
import {
  decouperEnPages,
  densiteDocument,
  facteurAjuste,
  facteurRetenu,
  imageEmbarquee,
  placementCellule,
  pourcentageZoom,
  TAILLES_FEUILLE_PX,
  tailleCadre,
  zoomer,
  type ModeZoom,
  type PageApercu,
} from './apercu';
import {
  libelleOrientation,
  libelleOrientationPied,
  nomOrientation,
  type DonneesDocument,
  type Orientation,
  type TypeDocument,
} from './document';
import { textesPageImpression } from './page-impression';
import { enregistrerFichier } from './sortie-fichier';
import './apercu.css';

// The A4 preview: a dialog over the whole screen with an on-screen mock-up of the
// document (record sheet or statement) page by page, zoom, orientation, and the print,
// save, share and open-externally actions. It is one layer of the back stack, so a back
// request (or Escape) closes it before anything behind it; the keyboard stays inside while
// it is open.
//
// The dialog draws and reports; the module screen that opens it does the work: each
// action is one of its callbacks, and its own message line stands as the dialog's status
// until an action of the dialog says something of its own.

export const textesApercu = {
  dialogue: (titre: string) => `Visualiseur PDF A4 : ${titre}`,
  retour: 'Retour',
  retourLibelle: "Retour à l'écran précédent",
  fermer: 'Fermer',
  fermerLibelle: 'Fermer le visualiseur documentaire',
  orientation: 'Orientation A4',
  zoomArriere: '−',
  zoomArriereLibelle: 'Zoom arrière',
  zoomAvant: '+',
  zoomAvantLibelle: 'Zoom avant',
  facteur: (pourcentage: number) => `${pourcentage} %`,
  largeur: 'Largeur',
  largeurInfo: 'Ajuster à la largeur',
  page: 'Page',
  pageInfo: 'Ajuster à la page entière',
  pleinEcran: 'Plein écran',
  reduire: 'Réduire',
  precedente: 'Préc.',
  suivante: 'Suiv.',
  numeroPage: (n: number, total: number) => `Page ${n} / ${total}`,
  zone: 'Pages du document',
  imprimer: 'Imprimer',
  impressionEnCours: (orientation: Orientation) => `Ouverture de la boîte d'impression A4 ${nomOrientation(orientation)}…`,
  enregistrer: 'Enregistrer PDF',
  enregistrementEnCours: (orientation: Orientation) => `Enregistrement du PDF A4 ${nomOrientation(orientation)}…`,
  partager: 'Partager',
  preparationPartage: 'Préparation du partage PDF…',
  pretAPartager: (chemin: string) => `Fichier prêt à partager : ${chemin}`,
  partageImpossible: 'Partage PDF impossible.',
  externe: 'Externe',
  externeInfo: 'Ouvrir dans une application PDF externe (facultatif)',
  // the sheet
  formatEntete: (orientation: Orientation) => `Format : ${libelleOrientationPied(orientation)}`,
  ligneFormat: (orientation: Orientation, colonnes: number) =>
    `Format ${libelleOrientation(orientation)} (${orientation === 'portrait' ? '210 × 297 mm' : '297 × 210 mm'}) · ${colonnes} colonnes`,
  piedPage: (orientation: Orientation, n: number, total: number) =>
    `${libelleOrientationPied(orientation)} · Page ${n} / ${total}`,
  reference: textesPageImpression.reference,
  date: textesPageImpression.date,
  faitA: textesPageImpression.faitA,
  ville: textesPageImpression.ville,
  fonction: textesPageImpression.fonction,
  signatureImportee: textesPageImpression.signatureImportee,
  emplacementSignature: textesPageImpression.emplacementSignature,
  logo: textesPageImpression.logo,
} as const;

/** What an action reports; a save result or a print result will do. */
export interface ResultatAction {
  ok: boolean;
  message: string;
}

/**
 * An action of the bottom bar. When it gives a result, its message becomes the dialog's
 * status; when it gives nothing, the module screen's message line (which the action
 * updated) shows through. An action that throws has its error's text shown.
 */
export type ActionApercu = () => ResultatAction | void | Promise<ResultatAction | void>;

export interface ProprietesApercuDocument {
  /** The document as the module screen built it for the current orientation. */
  donnees: DonneesDocument;
  titre: string;
  type: Exclude<TypeDocument, 'vierge'>;
  orientation: Orientation;
  /** The module screen's current message, shown as status while the dialog has none of its own. */
  messageModule?: string;
  /**
   * Builds the PDF of `donnees` as base64, for sharing. The PDF is built again only for
   * another `donnees` object, so a screen that keeps its document memoised builds it once.
   */
  construirePdf: () => Promise<string>;
  /** "<module id>-<orientation>.pdf". */
  nomFichierPartage: string;
  surChangerOrientation: (orientation: Orientation) => void;
  surImprimer: ActionApercu;
  surEnregistrerPdf: ActionApercu;
  /** Saves the PDF and asks for it to be opened with the system's PDF program. */
  surOuvrirExterne: ActionApercu;
  /** For a single record: "Partager" sends its WhatsApp summary instead of a PDF file. */
  surPartagerResume?: ActionApercu;
  surFermer: () => void;
}

/** The two fitted zoom modes, as their buttons read. */
const AJUSTEMENTS = [
  ['width', textesApercu.largeur, textesApercu.largeurInfo],
  ['page', textesApercu.page, textesApercu.pageInfo],
] as const;

const texteErreur = (erreur: unknown) => (erreur instanceof Error ? erreur.message : String(erreur));

/** The latest value, for handlers that must stay the same function across renders. */
function useDernier<T>(valeur: T) {
  const ref = useRef(valeur);
  useLayoutEffect(() => {
    ref.current = valeur;
  });
  return ref;
}

export function ApercuDocument(props: ProprietesApercuDocument) {
  const { donnees, titre, type, orientation, messageModule } = props;
  const telephone = useTelephone();

  // ---- closing: the back stack, Escape, and the focus held and given back --------------

  const surFermer = useDernier(props.surFermer);
  const fermer = useCallback(() => {
    surFermer.current();
    return true;
  }, [surFermer]);
  useCouche('apercu', true, fermer);

  const dialogue = usePiegeFocus<HTMLDivElement>(fermer);

  // ---- pages and zoom ------------------------------------------------------------------

  const [page, setPage] = useState(0);
  const [mode, setMode] = useState<ModeZoom>('width');
  const [facteur, setFacteur] = useState(1);
  const [pleinEcran, setPleinEcran] = useState(false);
  const nominale = TAILLES_FEUILLE_PX[orientation];
  const [hauteurFeuille, setHauteurFeuille] = useState(nominale.hauteur);

  // Another orientation or title is another document: back to its first page, fitted.
  const [documentAffiche, setDocumentAffiche] = useState({ orientation, titre });
  if (documentAffiche.orientation !== orientation || documentAffiche.titre !== titre) {
    setDocumentAffiche({ orientation, titre });
    setPage(0);
    setMode('width');
  }

  const pages = decouperEnPages(donnees.lignes.length, orientation);
  const indexPage = Math.min(page, pages.length - 1);

  const scene = useRef<HTMLDivElement>(null);
  const feuille = useRef<HTMLElement>(null);
  useLayoutEffect(() => {
    const mettreEnPage = () => {
      const zone = scene.current;
      const papier = feuille.current;
      if (!zone || !papier) return;
      const hauteur = Math.max(nominale.hauteur, papier.offsetHeight);
      setHauteurFeuille(hauteur);
      if (mode === 'manual') return;
      const propose = facteurAjuste(mode, { largeur: zone.clientWidth, hauteur: zone.clientHeight }, { ...nominale, hauteur });
      setFacteur((actuel) => facteurRetenu(actuel, propose));
    };
    mettreEnPage();
    const observateur = typeof ResizeObserver === 'undefined' ? undefined : new ResizeObserver(mettreEnPage);
    if (scene.current) observateur?.observe(scene.current);
    if (feuille.current) observateur?.observe(feuille.current);
    window.addEventListener('resize', mettreEnPage);
    return () => {
      observateur?.disconnect();
      window.removeEventListener('resize', mettreEnPage);
    };
  }, [nominale, mode, facteur, indexPage, pleinEcran, telephone, donnees, titre]);

  const zoomerDe = (sens: 1 | -1) => {
    setMode('manual');
    setFacteur((actuel) => zoomer(actuel, sens));
  };
  const cadre = tailleCadre({ largeur: nominale.largeur, hauteur: Math.max(nominale.hauteur, hauteurFeuille) }, facteur);

  // ---- actions ---------------------------------------------------------------------------

  const [statut, setStatut] = useState<string | null>(null);
  const [occupe, setOccupe] = useState(false);
  const pdfConstruit = useRef<{ donnees: DonneesDocument; base64: string } | null>(null);

  async function agir(enCours: string | null, action: () => Promise<ResultatAction | void>) {
    setOccupe(true);
    if (enCours !== null) setStatut(enCours);
    try {
      const resultat = await action();
      setStatut(resultat ? resultat.message : null);
    } catch (erreur) {
      setStatut(texteErreur(erreur));
    } finally {
      setOccupe(false);
    }
  }

  async function partagerPdf(): Promise<ResultatAction> {
    try {
      let construit = pdfConstruit.current;
      if (construit?.donnees !== donnees) {
        construit = { donnees, base64: await props.construirePdf() };
        pdfConstruit.current = construit;
      }
      const resultat = await enregistrerFichier(props.nomFichierPartage, 'application/pdf', construit.base64);
      return resultat.ok ? { ok: true, message: textesApercu.pretAPartager(resultat.chemin) } : resultat;
    } catch {
      return { ok: false, message: textesApercu.partageImpossible };
    }
  }

  const partager = () => {
    const resume = props.surPartagerResume;
    return resume ? agir(null, async () => resume()) : agir(textesApercu.preparationPartage, partagerPdf);
  };

  const T = textesApercu;
  const plein = pleinEcran || telephone;
  return (
    <div className="velkor-apercu-voile" data-plein={plein || undefined}>
      <div ref={dialogue} className="velkor-apercu" role="dialog" aria-modal="true" aria-label={T.dialogue(titre)}>
        <div className="velkor-apercu-haut velkor-non-imprime">
          <button type="button" className="velkor-bouton" aria-label={T.retourLibelle} onClick={fermer}>
            {T.retour}
          </button>
          <h2 className="velkor-apercu-titre">{titre}</h2>
          <button type="button" className="velkor-bouton" aria-label={T.fermerLibelle} onClick={fermer}>
            {T.fermer}
          </button>
        </div>

        <div className="velkor-apercu-zoom velkor-non-imprime">
          <div className="velkor-apercu-groupe" role="group" aria-label={T.orientation}>
            {(['portrait', 'landscape'] as const).map((o) => (
              <button
                key={o}
                type="button"
                className={`velkor-bouton${o === orientation ? ' velkor-bouton-primaire' : ''}`}
                aria-pressed={o === orientation}
                onClick={() => o !== orientation && props.surChangerOrientation(o)}
              >
                {nomOrientation(o)}
              </button>
            ))}
          </div>
          <div className="velkor-apercu-groupe">
            <button type="button" className="velkor-bouton" aria-label={T.zoomArriereLibelle} onClick={() => zoomerDe(-1)}>
              {T.zoomArriere}
            </button>
            <span className="velkor-apercu-facteur">{T.facteur(pourcentageZoom(facteur))}</span>
            <button type="button" className="velkor-bouton" aria-label={T.zoomAvantLibelle} onClick={() => zoomerDe(1)}>
              {T.zoomAvant}
            </button>
            {AJUSTEMENTS.map(([ajustement, nom, info]) => (
              <button
                key={ajustement}
                type="button"
                className="velkor-bouton"
                title={info}
                aria-pressed={mode === ajustement}
                onClick={() => setMode(ajustement)}
              >
                {nom}
              </button>
            ))}
            {/* a phone always shows the dialog full screen */}
            {telephone ? null : (
              <button type="button" className="velkor-bouton" onClick={() => setPleinEcran((p) => !p)}>
                {pleinEcran ? T.reduire : T.pleinEcran}
              </button>
            )}
          </div>
          <div className="velkor-apercu-groupe">
            <button type="button" className="velkor-bouton" disabled={indexPage === 0} onClick={() => setPage(indexPage - 1)}>
              {T.precedente}
            </button>
            <span className="velkor-apercu-numero">{T.numeroPage(indexPage + 1, pages.length)}</span>
            <button
              type="button"
              className="velkor-bouton"
              disabled={indexPage === pages.length - 1}
              onClick={() => setPage(indexPage + 1)}
            >
              {T.suivante}
            </button>
          </div>
        </div>

        {/* scrolled by the keyboard too: a stop of the Tab order, named */}
        <div ref={scene} className="velkor-apercu-scene" tabIndex={0} role="region" aria-label={T.zone}>
          <div className="velkor-apercu-cadre" style={{ width: `${cadre.largeur}px`, height: `${cadre.hauteur}px` }}>
            <FeuilleA4
              refFeuille={feuille}
              donnees={donnees}
              titre={titre}
              type={type}
              orientation={orientation}
              pages={pages}
              indexPage={indexPage}
              facteur={facteur}
            />
          </div>
        </div>

        <div className="velkor-apercu-bas velkor-non-imprime">
          <p className="velkor-apercu-statut" role="status" aria-live="polite">
            {statut ?? messageModule ?? ''}
          </p>
          <div className="velkor-apercu-actions">
            <button
              type="button"
              className="velkor-bouton"
              disabled={occupe}
              onClick={() => void agir(T.impressionEnCours(orientation), async () => props.surImprimer())}
            >
              {T.imprimer}
            </button>
            <button
              type="button"
              className="velkor-bouton velkor-bouton-primaire"
              disabled={occupe}
              onClick={() => void agir(T.enregistrementEnCours(orientation), async () => props.surEnregistrerPdf())}
            >
              {T.enregistrer}
            </button>
            <button type="button" className="velkor-bouton" disabled={occupe} onClick={() => void partager()}>
              {T.partager}
            </button>
            <button
              type="button"
              className="velkor-bouton"
              title={T.externeInfo}
              disabled={occupe}
              onClick={() => void agir(null, async () => props.surOuvrirExterne())}
            >
              {T.externe}
            </button>
          </div>
        </div>
      </div>
    </div>
  );
}

interface ProprietesFeuille {
  refFeuille: Ref<HTMLElement>;
  donnees: DonneesDocument;
  titre: string;
  type: Exclude<TypeDocument, 'vierge'>;
  orientation: Orientation;
  pages: PageApercu[];
  indexPage: number;
  facteur: number;
}

/** One page of the document on white paper, in the PDF's layout drawn in CSS pixels. */
function FeuilleA4({ refFeuille, donnees, titre, type, orientation, pages, indexPage, facteur }: ProprietesFeuille) {
  const T = textesApercu;
  const s = donnees.structure;
  const { debut, fin } = pages[indexPage] ?? { debut: 0, fin: 0 };
  const derniere = indexPage === pages.length - 1;
  const densite = densiteDocument(donnees.densiteTableau);
  const colonnes = donnees.entetes.map((_, j) => j);
  const largeurs = donnees.largeursColonnes?.length === colonnes.length ? donnees.largeursColonnes : undefined;
  const logo = s.afficherLogo ? imageEmbarquee(s.logoDataUrl) : undefined;
  const mentions = [
    ...s.mentionsDroite.split('\n'),
    donnees.reference ? T.reference(donnees.reference) : '',
    T.date(donnees.dateDocument),
    T.formatEntete(orientation),
  ].filter((ligne) => ligne.trim() !== '');
  // On a record sheet the even columns hold the fields' labels.
  const classeCellule = (j: number) => (type === 'fiche' && j % 2 === 0 ? 'velkor-apercu-libelle' : undefined);

  return (
    <article
      ref={refFeuille}
      className="velkor-apercu-feuille"
      data-orientation={orientation}
      style={{
        width: `${TAILLES_FEUILLE_PX[orientation].largeur}px`,
        minHeight: `${TAILLES_FEUILLE_PX[orientation].hauteur}px`,
        transform: `scale(${facteur})`,
      }}
    >
      <div className="velkor-apercu-bande" />
      <header className="velkor-apercu-entete">
        <div>
          <div className="velkor-apercu-organisme">{s.nomOrganisme}</div>
          {s.niveaux.map((niveau, i) => (
            <div key={i} className="velkor-apercu-niveau">
              {niveau}
            </div>
          ))}
        </div>
        <div className="velkor-apercu-logo">{logo ? <img src={logo} alt={T.logo} /> : null}</div>
        <div className="velkor-apercu-mentions">
          {mentions.map((ligne, i) => (
            <div key={i}>{ligne}</div>
          ))}
        </div>
      </header>
      <h3 className="velkor-apercu-titre-document">{titre.toLocaleUpperCase('fr-FR')}</h3>
      <p className="velkor-apercu-format">{T.ligneFormat(orientation, colonnes.length)}</p>
      <table className="velkor-apercu-tableau">
        {largeurs ? (
          <colgroup>
            {largeurs.map((largeur, j) => (
              <col key={j} style={{ width: `${largeur}%` }} />
            ))}
          </colgroup>
        ) : null}
        <thead>
          <tr>
            {colonnes.map((j) => (
              <th key={j} style={placementCellule(donnees.alignementsEntetes?.[j], donnees.alignements?.[j], densite)}>
                {donnees.entetes[j]}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {donnees.lignes.slice(debut, fin).map((ligne, k) => (
            <tr key={debut + k}>
              {colonnes.map((j) => (
                <td
                  key={j}
                  className={classeCellule(j)}
                  style={placementCellule(donnees.alignementsCellules?.[debut + k]?.[j], donnees.alignements?.[j], densite)}
                >
                  {ligne[j]}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
        {derniere && donnees.ligneTotaux ? (
          <tbody className="velkor-apercu-totaux">
            <tr>
              {colonnes.map((j) => (
                <td key={j} style={placementCellule(undefined, donnees.alignements?.[j], densite, j === 0 ? 'left' : 'right')}>
                  {donnees.ligneTotaux?.[j]}
                </td>
              ))}
            </tr>
          </tbody>
        ) : null}
      </table>
      {derniere && donnees.signable ? <BlocSignature donnees={donnees} /> : null}
      <footer className="velkor-apercu-pied">
        <span>{s.nomOrganisme}</span>
        <strong>{T.piedPage(orientation, indexPage + 1, pages.length)}</strong>
      </footer>
    </article>
  );
}

function BlocSignature({ donnees }: { donnees: DonneesDocument }) {
  const T = textesApercu;
  const s = donnees.structure;
  const signature = s.apposerSignature ? imageEmbarquee(s.signatureDataUrl) : undefined;
  const cachet = s.apposerCachet ? imageEmbarquee(s.cachetDataUrl) : undefined;
  const nom = s.signataireNom.trim();
  return (
    <div className="velkor-apercu-signature">
      <div>{T.faitA(s.villeSignature.trim() || T.ville, donnees.dateDocument)}</div>
      <div className="velkor-apercu-fonction">{s.signataireFonction.trim() || T.fonction}</div>
      {signature || cachet ? (
        <>
          <div className="velkor-apercu-images">
            {signature ? <img className="velkor-apercu-image-signature" src={signature} alt="" /> : null}
            {cachet ? <img className="velkor-apercu-cachet" src={cachet} alt="" /> : null}
          </div>
          <div className="velkor-apercu-importee">{T.signatureImportee}</div>
        </>
      ) : (
        <div className="velkor-apercu-emplacement">{T.emplacementSignature}</div>
      )}
      {nom ? <div className="velkor-apercu-signataire">{[s.signataireTitre.trim(), nom].filter(Boolean).join(' ')}</div> : null}
    </div>
  );
}
