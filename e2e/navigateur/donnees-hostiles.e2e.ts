// Records whose texts name the members every plain object inherits ("constructor",
// "toString", "__proto__", "hasOwnProperty", "valueOf") reach the main device by each of
// its entry paths: sent by a collaborator through the sharing server, a one-row CSV file,
// a synchronisation package, an encrypted backup. Each lands in the sessions, rooms and
// decisions of exams and, where the path can carry them, in the ids and statuses of
// teaching units and the names of record and settings members. Then, after a lock, a reload and the PIN, every
// screen that reads them draws without its error message: the dashboard with its credits,
// the lists, a record sheet, the results (the hostile sessions listed to check, fictive
// marks typed for the hostile units) — on the collaborator's page too.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { moduleParId, tablesModules, type ValeursFiche } from '../../frontend/core/catalogue';
import { CLES_HOSTILES } from '../../frontend/core/outils-test-cles';
import { chiffrerSauvegarde, contenuSauvegarde } from '../../frontend/core/sauvegarde';
import { STRUCTURE_PAR_DEFAUT } from '../../frontend/core/structure';
import { textesFiche } from '../../frontend/modules/textes';
import { textesDialogueSauvegarde as D } from '../../frontend/parametres/DialogueSauvegarde';
import { textesResultats as R } from '../../frontend/resultats/textes';
import { textesPaquet } from '../../frontend/synchro/textes';
import { EcranVerrouModele, premierDemarrage, ShellModele } from '../modeles/application';
import {
  bancCollaborateur,
  fichesStockees,
  ouvrirEquipe,
  PageCollaborateur,
  proprietaireAvecInvitation,
} from '../modeles/collaborateur';
import { EcranModuleModele } from '../modeles/modules';
import { DELAI_CHIFFREMENT, EcranParametresModele } from '../modeles/parametres';
import { EcranResultatsModele } from '../modeles/resultats';
import { adresseServeur } from '../outils/hote-harnais';

const banc = bancCollaborateur();

// the owner as the first-start wizard names it by default
const PROPRIETAIRE = 'proprietaire';
const PIN = '123456';
const PHRASE = 'Phrase de la promotion 2026';
const UES = moduleParId('module1')!;
const EXAMENS = moduleParId('module3')!;
const S1 = 'Licence 1 — S1';
const INSTANT = '2026-12-01T08:00:00.000Z';

const enveloppe = (id: string) => ({
  id,
  op_uuid: `op-${id}`,
  version_enregistrement: 1,
  cree_le: INSTANT,
  modifie_le: INSTANT,
  est_exemple: false,
  est_formation: false,
});

/** A teaching unit of 6 credits whose id, status and teacher are the hostile text. */
const uniteHostile = (cle: string, i: number): ValeursFiche => ({
  code_ue: `UE-H${i}`,
  intitule_ue: `Matière ${cle}`,
  semestre_niveau: S1,
  type_cours: 'CM + TD',
  enseignant_amphi: cle,
  credits_ects: 6,
  date_debut: '12/10/2026',
  montant_attendu: 100,
  montant_verse: 0,
  reste_a_payer: 100,
  statut: cle,
  observations: cle,
  ...enveloppe(cle),
});

/** An exam of the unit `codeUe` whose session, room and decision are the hostile text. */
const examenHostile = (cle: string, i: number, codeUe = `UE-H${i}`): ValeursFiche => ({
  code_examen: `EXA-H${i}`,
  date_examen: '15/01/2027',
  code_ue: codeUe,
  session_examen: cle,
  salle_convocation: cle,
  note_obtenue: 12,
  coefficient: 1,
  credits_valides: 0,
  statut: cle,
  observations: cle,
  ...enveloppe(`exa-h${i}`),
});

const unites = () => CLES_HOSTILES.map(uniteHostile);
const examens = () => CLES_HOSTILES.map((cle, i) => examenHostile(cle, i));

// Members named by the hostile texts go where this mark stands once the value is JSON
// text: "__proto__" can be a member of its own only in a text (or from a peer).
const MARQUE = 'membres_hostiles_ici';
const marquer = <T extends object>(objet: T): T => ({ ...objet, [MARQUE]: 0 });
const MEMBRES = CLES_HOSTILES.map((cle) => `${JSON.stringify(cle)}:${JSON.stringify(`membre ${cle}`)}`).join(',');
const texteAvecMembres = (valeur: unknown) => JSON.stringify(valeur).replaceAll(`"${MARQUE}":0`, MEMBRES);

// ---- the entry paths -------------------------------------------------------------------

interface Arrivee {
  page: Page;
  /** The collaborator's page, when the records came through one. */
  collaborateur?: Page;
  /** The teaching units with hostile ids came too (a CSV row cannot choose an id). */
  unitesHostiles: boolean;
}

async function appareilPrincipal(): Promise<Page> {
  const contexte = await banc.contexte(1280, 900);
  const page = await contexte.newPage();
  await page.goto(`${banc.banc.serveur.adresse}/`);
  await premierDemarrage(page, PIN);
  return page;
}

async function parCollaborateur(): Promise<Arrivee> {
  const proprietaire = await proprietaireAvecInvitation(banc);
  const contexte = await banc.contexte(1280, 900);
  const collaborateur = await contexte.newPage();
  await new PageCollaborateur(collaborateur).rejoindre(adresseServeur(proprietaire.urlBase, 'velkor.lan'), proprietaire.code);

  // Sent as a crafted request would be: the forms offer only the catalogue's sessions.
  const mutations = [...unites().map((f) => [UES.table, f] as const), ...examens().map((f) => [EXAMENS.table, f] as const)].map(
    ([table, fiche]) => {
      const op_uuid = crypto.randomUUID();
      return { op_uuid, type: 'upsert', table, record: { ...fiche, op_uuid }, base_version: 0, cree_le: INSTANT };
    },
  );
  await collaborateur.evaluate(async (lot) => {
    const jeton = sessionStorage.getItem('velkor-wifi-secondary-token') ?? '';
    for (const corps of lot) {
      const reponse = await fetch('/api/wifi/mutate', {
        method: 'POST',
        headers: { Authorization: `Bearer ${jeton}`, 'Content-Type': 'application/json' },
        body: JSON.stringify(corps),
      });
      if (!reponse.ok) throw new Error(`${reponse.status} ${await reponse.text()}`);
    }
  }, mutations);
  // the owner's cycle pulls and writes them within seconds
  const nombre = async () => (await fichesStockees(proprietaire.page, EXAMENS.table)).length;
  await expect.poll(nombre, { timeout: 20_000 }).toBe(CLES_HOSTILES.length);
  return { page: proprietaire.page, collaborateur, unitesHostiles: true };
}

async function parCsv(): Promise<Arrivee> {
  const page = await appareilPrincipal();
  await page.getByRole('button', { name: 'Charger des exemples (5 modules)' }).click();
  await page.getByRole('status').waitFor();
  const ecran = new EcranModuleModele(page);
  await ecran.ouvrir(EXAMENS.nom);
  const entete = EXAMENS.champs.map((c) => c.libelle).join(';');
  for (const [i, cle] of CLES_HOSTILES.entries()) {
    const fiche = examenHostile(cle, i, 'UE-L2-301');
    const ligne = EXAMENS.champs.map((c) => `${(fiche[c.cle] as string | number | undefined) ?? ''}`).join(';');
    await page.getByTestId('choix-csv').setInputFiles({
      name: `examen-${i}.csv`,
      mimeType: 'text/csv',
      buffer: Buffer.from(`\ufeff${entete}\r\n${ligne}\r\n`, 'utf8'),
    });
    await ecran.message().getByText('1 ligne(s) importée(s) depuis le fichier CSV.').waitFor();
    await ecran.bouton('Fermer le message').click();
  }
  return { page, unitesHostiles: false };
}

async function parPaquet(): Promise<Arrivee> {
  const page = await appareilPrincipal();
  const paquet = {
    version_format: 1,
    appareil_emetteur: 'appareil-hostile',
    genere_le: INSTANT,
    tables: { [UES.table]: unites().map(marquer), [EXAMENS.table]: examens().map(marquer) },
    tombstones: [],
  };
  await ouvrirEquipe(page);
  const [choix] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: textesPaquet.importer, exact: true }).click(),
  ]);
  await choix.setFiles({ name: 'sync-sdx-1.json', mimeType: 'application/json', buffer: Buffer.from(texteAvecMembres(paquet)) });
  await page.getByText(/^Synchronisation : /).waitFor();
  return { page, unitesHostiles: true };
}

async function parSauvegarde(): Promise<Arrivee> {
  const page = await appareilPrincipal();
  const structure = marquer({ ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'Université hostile' });
  const fiches = { [UES.table]: unites().map(marquer), [EXAMENS.table]: examens().map(marquer) };
  const contenu: unknown = JSON.parse(texteAvecMembres(contenuSauvegarde(structure, fiches, INSTANT)));
  // few rounds: the file's derivation is not what is tested here
  const fichier = JSON.stringify(await chiffrerSauvegarde(contenu, PHRASE, 1000));

  const parametres = new EcranParametresModele(page);
  await parametres.ouvrir(new ShellModele(page));
  await parametres.choisirFichier({
    name: 'sdx-sauvegarde-1.velkor.json',
    mimeType: 'application/json',
    buffer: Buffer.from(fichier),
  });
  const dialogue = await parametres.dechiffrer(PHRASE);
  await expect
    .poll(() => parametres.message().textContent(), { timeout: DELAI_CHIFFREMENT })
    .toBe(D.restauree(tablesModules.length, 2 * CLES_HOSTILES.length));
  await dialogue.waitFor({ state: 'detached' });
  return { page, unitesHostiles: true };
}

// ---- the screens that read them --------------------------------------------------------

const sansMessageErreur = async (page: Page) => expect(await page.locator('.velkor-limite-erreur').count()).toBe(0);

async function accueil(page: Page) {
  await new ShellModele(page).titreAccueil().waitFor({ timeout: 20_000 });
  const credits = page.locator('.velkor-carte-indicateur', { hasText: R.creditsAcquis }).locator('strong');
  await expect.poll(() => credits.textContent()).toMatch(/^\d+ \/ \d+$/);
  await sansMessageErreur(page);
}

async function resultats(page: Page, unitesHostiles: boolean) {
  const ecran = new EcranResultatsModele(page);
  await ecran.ouvrir();
  const aVerifier = page.getByRole('region', { name: R.aVerifier });
  await expect.poll(() => aVerifier.getByText(R.motifs['session-inconnue']).count()).toBe(CLES_HOSTILES.length);
  if (unitesHostiles) {
    // a fictive mark typed for each unit (its id hostile) moves that unit only
    for (const i of CLES_HOSTILES.keys()) {
      await ecran.noteFictive(`UE-H${i}`).fill('12');
      await expect.poll(async () => (await ecran.ligne(`UE-H${i}`))[3]).toBe('12');
    }
  }
  await sansMessageErreur(page);
}

/** Opens the sheet of the record whose first column reads `reference`, from the module's list. */
async function ouvrirFiche(page: Page, nomModule: string, objet: string, reference: string) {
  const ecran = new EcranModuleModele(page);
  await ecran.ouvrir(nomModule);
  await ecran.recherche().fill(reference);
  await page
    .getByRole('row', { name: new RegExp(reference) })
    .getByRole('button', { name: 'Ouvrir', exact: true })
    .click();
  await page.getByRole('heading', { name: textesFiche.titre(objet, reference) }).waitFor();
  await sansMessageErreur(page);
}

async function verifierAppareilPrincipal({ page, unitesHostiles }: Arrivee) {
  // as the owner finds the window at the next start: locked, reloaded, unlocked
  await new ShellModele(page).boutonVerrou().click();
  await page.reload();
  await new EcranVerrouModele(page).deverrouiller(PROPRIETAIRE, PIN);
  await accueil(page);

  const ecran = new EcranModuleModele(page);
  await ecran.ouvrir(EXAMENS.nom);
  await ecran.recherche().fill('EXA-H');
  await expect.poll(async () => (await ecran.colonne(1)).sort()).toEqual(CLES_HOSTILES.map((_, i) => `EXA-H${i}`));
  await sansMessageErreur(page);
  await ouvrirFiche(page, EXAMENS.nom, EXAMENS.objetCentral, 'EXA-H2');
  if (unitesHostiles) await ouvrirFiche(page, UES.nom, UES.objetCentral, 'UE-H2');
  await resultats(page, unitesHostiles);
}

describe('des textes qui nomment les membres hérités de tout objet', () => {
  it.each([
    ['envoyés par un collaborateur', parCollaborateur],
    ['importés d’un fichier CSV d’une ligne', parCsv],
    ['reçus dans un paquet de synchronisation', parPaquet],
    ['restaurés d’une sauvegarde chiffrée', parSauvegarde],
  ])(
    '%s : chaque écran qui les lit s’affiche',
    async (_chemin, arriver) => {
      const arrivee = await arriver();
      const erreurs: string[] = [];
      for (const p of [arrivee.page, arrivee.collaborateur]) p?.on('pageerror', (e) => erreurs.push(e.message));

      await verifierAppareilPrincipal(arrivee);
      if (arrivee.collaborateur) {
        await accueil(arrivee.collaborateur);
        await resultats(arrivee.collaborateur, true);
      }
      expect(erreurs).toEqual([]);
    },
    240_000,
  );
});
