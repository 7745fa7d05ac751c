import { useState, type ReactNode } from 'react';
import type { DefinitionModule } from '../core/catalogue';
import { editeur } from '../core/editeur';
import { identiteApplication } from '../core/identite';
import { Icone } from '../ui/Icone';
import { Encart, Points } from './Encart';
import { PageResultatsLmd } from './PageResultatsLmd';
import { textesAide as T, textesAideResultats, textesAideWifi as W } from './textes';
import './aide.css';

// The offline guide: a getting-started page, one page per module drawn from the catalogue
// (each with a button that opens the module), a page on how the LMD results are counted,
// and a page on sharing over Wi-Fi (where students get stuck most).

/** The results page's id: the results screen opens the guide on it (`pageInitiale`). */
export const PAGE_AIDE_RESULTATS = 'resultats-lmd';

/** The selected page: getting started, Wi-Fi sharing, the LMD results, or a module's id. */
export type PageAide = 'demarrage' | 'wifi' | typeof PAGE_AIDE_RESULTATS | (string & {});

export interface ProprietesEcranAide {
  modules: readonly DefinitionModule[];
  surOuvrirModule: (id: string) => void;
  surOuvrirFormation: () => void;
  pageInitiale?: PageAide;
}

/** The labels a new record asks for first: the mandatory fields, or the first four when none is. */
export function libellesObligatoires(module: DefinitionModule): string[] {
  const obligatoires = module.champs.filter((champ) => champ.obligatoire);
  return (obligatoires.length > 0 ? obligatoires : module.champs.slice(0, 4)).map((champ) => champ.libelle);
}

export function EcranAide({ modules, surOuvrirModule, surOuvrirFormation, pageInitiale = 'demarrage' }: ProprietesEcranAide) {
  const [page, setPage] = useState<PageAide>(pageInitiale);
  const module = modules.find((m) => m.id === page);
  const bouton = (valeur: PageAide, contenu: ReactNode) => (
    <button
      key={valeur}
      type="button"
      className={`velkor-bouton${page === valeur ? ' velkor-bouton-primaire' : ''}`}
      aria-pressed={page === valeur}
      onClick={() => setPage(valeur)}
    >
      {contenu}
    </button>
  );

  return (
    <section className="velkor-carte velkor-aide">
      <div className="velkor-aide-tete">
        <div>
          <h1>{T.titre(identiteApplication.nom)}</h1>
          <p>
            {T.sousTitre}
            <strong>{editeur.supportAffiche}</strong>
          </p>
        </div>
        <button type="button" className="velkor-bouton" onClick={surOuvrirFormation}>
          {T.ouvrirFormation}
        </button>
      </div>
      <div className="velkor-aide-pages" role="group" aria-label={T.pages}>
        {bouton('demarrage', T.priseEnMain)}
        {modules.map((m) =>
          bouton(
            m.id,
            <>
              <Icone nom={m.icone} taille={16} />
              <span>{m.nomCourt || m.nom}</span>
            </>,
          ),
        )}
        {bouton(PAGE_AIDE_RESULTATS, textesAideResultats.page)}
        {bouton('wifi', T.partageWifi)}
      </div>
      {module ? (
        <PageModule module={module} surOuvrir={() => surOuvrirModule(module.id)} />
      ) : page === 'wifi' ? (
        <PageWifi />
      ) : page === PAGE_AIDE_RESULTATS ? (
        <PageResultatsLmd />
      ) : (
        <PriseEnMain />
      )}
    </section>
  );
}

function PriseEnMain() {
  return (
    <div className="velkor-aide-encarts">
      <Encart numero={1} titre={T.horsLigne.titre}>
        <p>{T.horsLigne.texte}</p>
      </Encart>
      <Encart numero={2} titre={T.sauvegardes.titre}>
        <p>
          {T.sauvegardes.avant}
          <strong>{T.sauvegardes.parametres}</strong>
          {T.sauvegardes.apres}
        </p>
      </Encart>
    </div>
  );
}

function PageModule({ module, surOuvrir }: { module: DefinitionModule; surOuvrir: () => void }) {
  const document = module.documents[0]?.nom ?? T.documentParDefaut;
  return (
    <Encart titre={T.module(module.nom)}>
      <p>
        {T.objetGere}
        <strong>{module.objetCentral}</strong>
        {T.documentAssocie}
        <strong>{document}</strong>.
      </p>
      <ol className="velkor-aide-etapes">
        <li>
          Touchez le bouton carré <strong>« + »</strong> en haut à droite de la liste pour ouvrir le formulaire de création.
        </li>
        <li>
          Renseignez les champs obligatoires : <strong>{libellesObligatoires(module).join(', ')}</strong>.
        </li>
        <li>
          Cliquez sur <strong>Ouvrir</strong> sur n'importe quelle ligne pour consulter la fiche complète, modifier, partager sur
          WhatsApp, afficher l'<strong>Aperçu A4</strong>, <strong>Imprimer</strong> ou <strong>Exporter en PDF</strong>.
        </li>
        <li>
          Utilisez <strong>Fiche vierge</strong> pour imprimer un relevé papier à remplir sur le terrain puis reporter sans
          doublon, ou <strong>CSV</strong> pour exporter / importer vos tableaux.
        </li>
      </ol>
      <button type="button" className="velkor-bouton velkor-bouton-primaire" onClick={surOuvrir}>
        <Icone nom={module.icone} taille={16} />
        <span>{T.ouvrirModule(module.nom)}</span>
      </button>
    </Encart>
  );
}

function PageWifi() {
  return (
    <div className="velkor-aide-encarts">
      <Encart numero={1} titre={W.principe.titre}>
        <p>{W.principe.texte}</p>
      </Encart>
      <Encart numero={2} titre={W.causes.titre}>
        <Points points={W.causes.points} />
      </Encart>
      <Encart numero={3} titre={W.essai.titre}>
        <p>{W.essai.texte}</p>
      </Encart>
    </div>
  );
}
