import { beforeEach, describe, expect, it, vi } from 'vitest';
import { FORME_UUID_V4 } from './aleatoire';
import { CLE_INVITATIONS, STORE_COMPTES, STORE_META } from './base';
import type { Compte } from './comptes';
import {
  changerActiviteCollaborateur,
  consommerInvitation,
  creerCollaborateur,
  lireInvitations,
  modifierInvitations,
  type Invitation,
  type NouveauCollaborateur,
} from './equipe';
import { verifierJournal } from './journal';
import { baseNeuve, contenuStore, ecrireBrut, journalEnOrdre } from './outils-test';

// The journal append can be made to fail on demand, after the other writes of the same
// transaction: they must then be rolled back with it.
const panne = vi.hoisted(() => ({ journal: false }));
vi.mock('./journal', async (original) => {
  const vrai = await original<typeof import('./journal')>();
  return {
    ...vrai,
    ajouterJournalDansTransaction: (...args: Parameters<typeof vrai.ajouterJournalDansTransaction>) =>
      panne.journal ? Promise.reject(new Error('journal plein')) : vrai.ajouterJournalDansTransaction(...args),
  };
});

beforeEach(async () => {
  panne.journal = false;
  await baseNeuve();
});

const lignesJournal = async () =>
  (await journalEnOrdre()).map(({ utilisateur, action, cible, details }) => [utilisateur, action, cible, details]);

const PROPRIETAIRE: Compte = {
  id: 'p1',
  identifiant: 'admin',
  nom_affiche: 'admin',
  nom_complet: 'Jean Okemba',
  role: 'proprietaire',
  sel_hex: '00'.repeat(16),
  pin_hash_hex: 'ab'.repeat(32),
  actif: true,
  cree_le: '2026-11-20T08:00:00.000Z',
};

const saisie = (changes: Partial<NouveauCollaborateur> = {}): NouveauCollaborateur => ({
  identifiant: 'awa',
  nom_complet: 'Awa Diallo',
  role: 'operateur',
  selHex: '11'.repeat(16),
  pinHashHex: 'cd'.repeat(32),
  motDePasseHashHex: 'ef'.repeat(32),
  telephone_whatsapp: '+242 06 123',
  ...changes,
});

describe('creerCollaborateur', () => {
  it('stores the account, fields in their order, and journals AJOUT_COLLABORATEUR with it', async () => {
    await ecrireBrut(STORE_COMPTES, PROPRIETAIRE);
    const resultat = await creerCollaborateur(saisie({ role: 'gestionnaire' }), 'admin');
    if (!resultat.ok) throw new Error('refused');
    const { compte } = resultat;
    expect(Object.keys(compte)).toEqual([
      'id',
      'identifiant',
      'nom_affiche',
      'nom_complet',
      'role',
      'sel_hex',
      'pin_hash_hex',
      'mot_de_passe_hash_hex',
      'actif',
      'premier_acces',
      'telephone_whatsapp',
      'cree_le',
    ]);
    expect(compte).toMatchObject({
      identifiant: 'awa',
      nom_affiche: 'awa',
      nom_complet: 'Awa Diallo',
      role: 'gestionnaire',
      sel_hex: '11'.repeat(16),
      pin_hash_hex: 'cd'.repeat(32),
      mot_de_passe_hash_hex: 'ef'.repeat(32),
      actif: true,
      premier_acces: true,
      telephone_whatsapp: '+242 06 123',
    });
    expect(compte.id).toMatch(FORME_UUID_V4);
    expect(compte.cree_le).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(await contenuStore(STORE_COMPTES)).toContainEqual(compte);
    expect(await lignesJournal()).toEqual([['admin', 'AJOUT_COLLABORATEUR', 'awa', 'gestionnaire']]);
    expect(await verifierJournal()).toMatchObject({ intact: true, total: 1 });
  });

  it('refuses an identifier taken in another letter case and writes nothing', async () => {
    await ecrireBrut(STORE_COMPTES, PROPRIETAIRE);
    await ecrireBrut(STORE_COMPTES, { ...PROPRIETAIRE, id: 'c1', identifiant: 'Awa', role: 'lecteur' });
    for (const identifiant of ['awa', 'admin']) {
      expect(await creerCollaborateur(saisie({ identifiant }), 'admin')).toEqual({ ok: false, doublon: true });
    }
    expect((await contenuStore<Compte>(STORE_COMPTES)).map((c) => c.id).sort()).toEqual(['c1', 'p1']);
    expect(await journalEnOrdre()).toEqual([]);
  });

  it('keeps no account when its journal entry cannot be written', async () => {
    panne.journal = true;
    await expect(creerCollaborateur(saisie(), 'admin')).rejects.toThrow('journal plein');
    expect(await contenuStore(STORE_COMPTES)).toEqual([]);
  });

  it('never creates an owner', async () => {
    const role = 'proprietaire' as NouveauCollaborateur['role'];
    await expect(creerCollaborateur(saisie({ role }), 'admin')).rejects.toThrow();
    expect(await contenuStore(STORE_COMPTES)).toEqual([]);
  });
});

describe('changerActiviteCollaborateur', () => {
  it('revokes then restores a collaborator, journalling each change', async () => {
    const cree = await creerCollaborateur(saisie({ role: 'lecteur' }), 'admin');
    if (!cree.ok) throw new Error('refused');
    const id = cree.compte.id;

    expect(await changerActiviteCollaborateur(id, false, 'admin')).toMatchObject({ id, actif: false });
    expect((await contenuStore<Compte>(STORE_COMPTES))[0]).toEqual({ ...cree.compte, actif: false });
    expect(await changerActiviteCollaborateur(id, true, 'proprietaire')).toMatchObject({ id, actif: true });
    expect((await contenuStore<Compte>(STORE_COMPTES))[0]).toEqual(cree.compte);

    expect((await lignesJournal()).slice(1)).toEqual([
      ['admin', 'REVOCATION_COLLAB', 'awa', 'lecteur'],
      ['proprietaire', 'REACTIVATION_COLLAB', 'awa', 'lecteur'],
    ]);
  });

  it('leaves an account already in the wanted state as it is, with no entry', async () => {
    const cree = await creerCollaborateur(saisie(), 'admin');
    if (!cree.ok) throw new Error('refused');
    expect(await changerActiviteCollaborateur(cree.compte.id, true, 'admin')).toEqual(cree.compte);
    expect(await lignesJournal()).toHaveLength(1);
  });

  it.each([
    ['the owner', 'p1', false],
    ['the owner (restore)', 'p1', true],
    ['an unknown account', 'inconnu', false],
  ])('touches neither %s nor the journal', async (_cas, id, actif) => {
    await ecrireBrut(STORE_COMPTES, PROPRIETAIRE);
    expect(await changerActiviteCollaborateur(id, actif, 'admin')).toBeNull();
    expect(await contenuStore(STORE_COMPTES)).toEqual([PROPRIETAIRE]);
    expect(await journalEnOrdre()).toEqual([]);
  });

  it('keeps the account as it was when the journal entry cannot be written', async () => {
    const cree = await creerCollaborateur(saisie(), 'admin');
    if (!cree.ok) throw new Error('refused');
    panne.journal = true;
    await expect(changerActiviteCollaborateur(cree.compte.id, false, 'admin')).rejects.toThrow();
    expect(await contenuStore(STORE_COMPTES)).toEqual([cree.compte]);
  });
});

function invitation(code: string, changes: Partial<Invitation> = {}): Invitation {
  return {
    code,
    collaborateur_id: 'c1',
    identifiant: 'awa',
    nom_complet: 'Awa Diallo',
    telephone_whatsapp: '',
    lien_local: `http://x/rejoindre-equipe?invite=${code}`,
    cree_le: '2026-11-20T08:00:00.000Z',
    expire_le: '2026-11-20T08:15:00.000Z',
    expire_le_ms: Date.UTC(2026, 10, 20, 8, 15),
    statut: 'active',
    ...changes,
  };
}

const stockees = async () =>
  (await contenuStore<{ cle: string; valeur: unknown }>(STORE_META)).find((e) => e.cle === CLE_INVITATIONS)?.valeur;

describe('invitation list', () => {
  it('is read empty when none is stored, and built upon what is stored', async () => {
    expect(await lireInvitations()).toEqual([]);
    const premiere = invitation('111111');
    expect(await modifierInvitations((liste) => [premiere, ...liste])).toEqual([premiere]);
    // written meanwhile by someone else (the Wi-Fi cycle): kept under the new one
    const venue = invitation('222222', { statut: 'consommee' });
    await ecrireBrut(STORE_META, { cle: CLE_INVITATIONS, valeur: [venue, premiere] });
    const nouvelle = invitation('333333');
    await modifierInvitations((liste) => [nouvelle, ...liste]);
    expect(await stockees()).toEqual([nouvelle, venue, premiere]);
    expect(await lireInvitations()).toEqual([nouvelle, venue, premiere]);
  });

  it('leaves out stored entries that are not invitation records', async () => {
    const bonne = invitation('111111');
    await ecrireBrut(STORE_META, { cle: CLE_INVITATIONS, valeur: [null, 'texte', { code: 12 }, bonne] });
    expect(await lireInvitations()).toEqual([bonne]);
    await ecrireBrut(STORE_META, { cle: CLE_INVITATIONS, valeur: { code: '111111' } });
    expect(await lireInvitations()).toEqual([]);
  });
});

describe('consommerInvitation', () => {
  const valide = () => ({ valide: true }) as const;

  it('marks every record sharing the code as used and journals under the invited identifier', async () => {
    const autre = invitation('222222', { identifiant: 'paul' });
    await ecrireBrut(STORE_META, {
      cle: CLE_INVITATIONS,
      valeur: [invitation('111111', { identifiant: 'awa' }), autre, invitation('111111', { identifiant: 'ancien' })],
    });
    const verifier = vi.fn(valide);
    const resultat = await consommerInvitation('111111', verifier);

    // the newest record with the code is the one checked and named
    expect(verifier).toHaveBeenCalledExactlyOnceWith(invitation('111111', { identifiant: 'awa' }));
    const attendues = [
      invitation('111111', { identifiant: 'awa', statut: 'consommee' }),
      autre,
      invitation('111111', { identifiant: 'ancien', statut: 'consommee' }),
    ];
    expect(resultat).toEqual({ ok: true, invitation: invitation('111111', { identifiant: 'awa' }), invitations: attendues });
    expect(await stockees()).toEqual(attendues);
    expect(await lignesJournal()).toEqual([['awa', 'INVITATION_VALIDEE', '111111', '15min_ok']]);
  });

  it.each<[string, Invitation[], Parameters<typeof consommerInvitation>[1], unknown]>([
    ['no record has the code', [invitation('222222')], valide, { ok: false, introuvable: true }],
    ['nothing is stored', [], valide, { ok: false, introuvable: true }],
    [
      'the check refuses it',
      [invitation('111111')],
      () => ({ valide: false, raison: 'expirée' }),
      { ok: false, introuvable: false, raison: 'expirée' },
    ],
  ])('changes nothing when %s', async (_cas, liste, verifier, attendu) => {
    await ecrireBrut(STORE_META, { cle: CLE_INVITATIONS, valeur: liste });
    expect(await consommerInvitation('111111', verifier)).toEqual(attendu);
    expect(await stockees()).toEqual(liste);
    expect(await journalEnOrdre()).toEqual([]);
  });

  it('keeps the list unused when the journal entry cannot be written', async () => {
    await ecrireBrut(STORE_META, { cle: CLE_INVITATIONS, valeur: [invitation('111111')] });
    panne.journal = true;
    await expect(consommerInvitation('111111', valide)).rejects.toThrow();
    expect(await stockees()).toEqual([invitation('111111')]);
  });
});
