// The main device's Wi-Fi cycle measured inside the browser: pull (one collaborator
// change), write, rebuild and publish the snapshot of the whole base, through the
// application's own control and the desktop window's bridge script, against a baseline
// measured in the same page and run.

import * as core from '../../../frontend/core';
import { ecrireTout } from '../../../frontend/core/requetes';
import { STRUCTURE_PAR_DEFAUT } from '../../../frontend/core/structure';
import { construireSnapshotWifi } from '../../../frontend/core/synchro-wifi';
import { dansTransaction } from '../../../frontend/core/transaction';
import { ControleurWifi } from '../../../frontend/equipe/wifi/controleur-wifi';
import { invoquer } from '../../../frontend/hote/hote';
import { chronometrer, fichesRealistes, installerPontHote, type Tache } from '../../outils/page-mesures';

const UE = 'unites_enseignement';

/** A sharing server that hands over one collaborator change per pull and counts what it receives. */
function serveurFactice() {
  const serveur = { pulls: 0, publications: 0, aTirer: [] as unknown[] };
  const statut = () => ({
    actif: true,
    ip: '192.168.1.20',
    port: 47820,
    url_base: 'http://192.168.1.20:47820',
    sessions: [],
    revision: serveur.publications,
  });
  installerPontHote((commande) => {
    if (commande === 'maj_snapshot_wifi') {
      serveur.publications++;
      return { ok: true, revision: serveur.publications };
    }
    if (commande === 'tirer_mutations_wifi') {
      serveur.pulls++;
      return {
        mutations: serveur.aTirer.splice(0),
        sessions: [],
        revision: serveur.publications,
        comptes_maj: null,
        invitations_maj: null,
      };
    }
    return statut();
  });
  return serveur;
}

export async function cycle(parModule: number, tours: number) {
  const fiches = fichesRealistes(parModule * core.catalogueModules.length);
  await dansTransaction([...core.tablesModules], async (tx) => {
    for (const [table, liste] of Object.entries(fiches)) await ecrireTout(tx, table, liste);
  });
  const total = Object.values(fiches).reduce((n, l) => n + l.length, 0);
  const serveur = serveurFactice();
  const controleur = new ControleurWifi(24 * 3600 * 1000);
  await controleur.lireEtatInitial();

  const cycles: Tache[] = [];
  const reference: Tache[] = [];
  const sansChangement: Tache[] = [];
  for (let t = 0; t < tours; t++) {
    const mesurerCycle = async () => {
      const operation = core.uuidV4();
      serveur.aTirer.push({
        op_uuid: operation,
        type: 'upsert',
        table: UE,
        record: { id: core.uuidV4(), op_uuid: operation, version_enregistrement: 1, intitule_ue: `Ajout ${t}` },
        utilisateur: 'awa',
      });
      const avant = serveur.publications;
      cycles.push(await chronometrer('cycle', () => controleur.synchroniser()));
      if (serveur.publications !== avant + 1) throw new Error('le cycle n’a pas publié');
    };
    // the least any cycle must do: read the five stores, write the snapshot's JSON once
    // and hand it to the host over the same bridge
    const mesurerReference = async () => {
      reference.push(
        await chronometrer('reference', async () => {
          const tables = await core.lireToutesFiches();
          const texte = JSON.stringify({ tables });
          await invoquer('maj_snapshot_wifi', { snapshotJson: texte });
        }),
      );
    };
    if (t % 2 === 0) {
      await mesurerCycle();
      await mesurerReference();
    } else {
      await mesurerReference();
      await mesurerCycle();
    }
    // nothing pulled and nothing written since: a pull and no publication
    const avant = serveur.publications;
    sansChangement.push(await chronometrer('sans-changement', () => controleur.synchroniser()));
    if (serveur.publications !== avant) throw new Error('publication sans changement');
  }
  // the snapshot's size, outside the timings
  const caracteres = (await construireSnapshotWifi(STRUCTURE_PAR_DEFAUT)).reduce((n, partie) => n + partie.length, 0);
  return { total, caracteres, cycles, reference, sansChangement };
}

const mesures = { cycle };
export type MesuresSynchroWifi = typeof mesures;

declare global {
  interface Window {
    mesuresSynchroWifi: MesuresSynchroWifi;
  }
}

window.mesuresSynchroWifi = mesures;
document.body.dataset.pret = 'oui';
