import { useState } from 'react';
import type { Capacites } from '../comptes/roles';
import { libelleRole } from '../comptes/roles';
import { catalogueModules } from '../core/catalogue';
import type { Compte } from '../core/comptes';
import { genererExemples } from '../core/exemples';
import { paysParCode } from '../core/pays';
import type { Structure } from '../core/structure';
import type { SourceFiches } from '../modules/source';
import { CarteCredits } from '../resultats/CarteCredits';
import { MoyenneCourante } from '../resultats/MoyenneCourante';
import { CarteAVenir, type AjoutRapide } from '../semaine/CarteAVenir';
import { CarteMessage } from '../ui/CarteMessage';
import { Icone } from '../ui/Icone';
import { textesTableauDeBord as T } from './textes';

// The dashboard: who is signed in where, record counts, and the way into each module.

export function TableauDeBord({
  compte,
  capacites,
  structure,
  comptages,
  sourceResultats,
  telephone,
  modeCollaborateur,
  wifiSynchronise,
  surModule,
  surAide,
  surDonneesChangees,
  surSemaine,
  surAjouter,
  surOuvrirFiche,
}: {
  compte: Compte;
  capacites: Capacites;
  structure: Structure;
  comptages: Record<string, number> | null;
  /** Where the credits card reads the units and marks; none shows no card. */
  sourceResultats?: SourceFiches;
  telephone: boolean;
  modeCollaborateur: boolean;
  wifiSynchronise: boolean;
  surModule: (id: string) => void;
  surAide: () => void;
  surDonneesChangees: () => void;
  surSemaine: () => void;
  surAjouter: (quoi: AjoutRapide) => void;
  surOuvrirFiche: (cible: { table: string; id: string }) => void;
}) {
  const [message, setMessage] = useState('');
  const [chargement, setChargement] = useState(false);
  const total = comptages ? Object.values(comptages).reduce((a, b) => a + b, 0) : null;
  const pays = paysParCode(structure.paysCode).nom;
  const role = libelleRole(compte.role);

  async function chargerExemples() {
    setChargement(true);
    try {
      const nombre = await genererExemples(compte.identifiant);
      setMessage(T.exemplesCharges(nombre));
    } catch (echec) {
      setMessage(T.echecExemples + (echec instanceof Error ? echec.message : String(echec)));
    } finally {
      setChargement(false);
      surDonneesChangees();
    }
  }

  return (
    <section className="velkor-tableau-de-bord">
      {message && <CarteMessage message={message} surFermer={() => setMessage('')} />}
      <h1>{T.titre(structure.nomOrganisme)}</h1>
      {telephone ? (
        <div className="velkor-puces">
          <span className="velkor-puce">{T.puceLieu(pays, structure.devise)}</span>
          <span className="velkor-puce">{T.puceSession(compte.nom_complet, role)}</span>
        </div>
      ) : (
        <p className="velkor-sous-titre">{T.sousTitre(pays, structure.devise, compte.nom_complet, role)}</p>
      )}
      <div className="velkor-actions-accueil">
        {total === 0 && capacites.peutEcrire && !modeCollaborateur && (
          <button
            type="button"
            className="velkor-bouton velkor-bouton-primaire"
            disabled={chargement}
            onClick={() => void chargerExemples()}
          >
            <Icone nom="ajouter" />
            {chargement ? T.chargementExemples : T.chargerExemples}
          </button>
        )}
        <button type="button" className="velkor-bouton" onClick={surAide}>
          <Icone nom="aide" />
          {T.guide}
        </button>
      </div>
      {sourceResultats && (
        <CarteAVenir
          source={sourceResultats}
          cle={comptages}
          complement={<MoyenneCourante source={sourceResultats} structure={structure} cle={comptages} />}
          peutAjouter={capacites.peutEcrire}
          surAjouter={surAjouter}
          surOuvrirFiche={surOuvrirFiche}
          surSemaine={surSemaine}
        />
      )}
      <div className="velkor-grille-indicateurs">
        <div className="velkor-carte-indicateur">
          <span className="velkor-libelle-indicateur">{T.totalEnregistrements}</span>
          <strong>{total ?? '…'}</strong>
        </div>
        <div className="velkor-carte-indicateur">
          <span className="velkor-libelle-indicateur">{T.modulesIntegres}</span>
          <strong>{catalogueModules.length}</strong>
        </div>
        {sourceResultats && <CarteCredits source={sourceResultats} structure={structure} cle={comptages} />}
        {modeCollaborateur && (
          <div className="velkor-carte-indicateur">
            <span className="velkor-libelle-indicateur">{T.modeCollaborateur}</span>
            <strong>{wifiSynchronise ? T.wifiSynchronise : T.horsLigne}</strong>
          </div>
        )}
      </div>
      <h2>{T.accesRapide}</h2>
      <div className="velkor-acces-modules">
        {catalogueModules.map((m) => (
          <button key={m.id} type="button" className="velkor-bouton-module" onClick={() => surModule(m.id)}>
            <span className="velkor-nom-module">
              <Icone nom={m.icone} />
              <span>{telephone ? m.nomCourt : m.nom}</span>
            </span>
            <span className="velkor-badge-compte" aria-label={`${comptages?.[m.id] ?? 0} enregistrements`}>
              {comptages?.[m.id] ?? '…'}
            </span>
          </button>
        ))}
      </div>
    </section>
  );
}
