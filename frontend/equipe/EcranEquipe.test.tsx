// @vitest-environment jsdom
// The team screen over a fresh database, with a stand-in for the Wi-Fi control whose
// state the test sets and whose actions are spies. Hashing is the real one.
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import { hacherSecret } from '../comptes/hachage';
import { CLE_INVITATIONS, STORE_COMPTES, STORE_META } from '../core/base';
import type { Compte } from '../core/comptes';
import type { Invitation } from '../core/equipe';
import { identiteApplication } from '../core/identite';
import { baseNeuve, contenuStore, ecrireBrut, journalEnOrdre } from '../core/outils-test';
import { STRUCTURE_PAR_DEFAUT, type Structure } from '../core/structure';
import { EcranEquipe } from './EcranEquipe';
import { messageInvitation } from './invitations';
import { qrCodeSvg } from './qr';
import {
  raisonsInvitation,
  textesComptes,
  textesCreation as C,
  textesEquipe,
  textesInvitationCourante as I,
  textesServeur as S,
  textesVerification as V,
} from './textes';
import {
  ETAT_WIFI_PAR_DEFAUT,
  type ControleWifi,
  type EtatServeurWifi,
  type ResultatPublication,
  type SessionWifi,
} from './wifi/controle';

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

const URL_SERVEUR = 'http://192.168.1.20:47820';

beforeEach(async () => {
  await baseNeuve();
  await ecrireBrut(STORE_COMPTES, PROPRIETAIRE);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

type Actions = 'basculer' | 'revoquerAppareil' | 'publier' | 'synchroniser';
/** The control with its actions as spies (typed as such, so a test reads their calls). */
type FauxWifi = Omit<ControleWifi, Actions> & { [A in Actions]: Mock<ControleWifi[A]> };

function faux(etat: Partial<EtatServeurWifi> = {}, autres: Partial<FauxWifi> = {}): FauxWifi {
  return {
    etat: { ...ETAT_WIFI_PAR_DEFAUT, ...etat },
    hoteDisponible: true,
    erreurPublication: null,
    revisionEquipe: 0,
    portPrecedent: null,
    basculer: vi.fn<ControleWifi['basculer']>(async () => 'basculé'),
    revoquerAppareil: vi.fn<ControleWifi['revoquerAppareil']>(
      async (s) => `Appareil « ${s.identifiant} (${s.device_label}) » déconnecté et révoqué immédiatement.`,
    ),
    publier: vi.fn<ControleWifi['publier']>(async () => ({ ok: true })),
    synchroniser: vi.fn<ControleWifi['synchroniser']>(async () => undefined),
    ...autres,
  };
}

function rendre(wifi: FauxWifi = faux(), structure: Structure = STRUCTURE_PAR_DEFAUT) {
  const vue = render(<EcranEquipe compte={PROPRIETAIRE} structure={structure} wifi={wifi} />);
  return {
    wifi,
    changer: (suivant: ControleWifi) => vue.rerender(<EcranEquipe compte={PROPRIETAIRE} structure={structure} wifi={suivant} />),
  };
}

const champ = (libelle: string) => screen.getByLabelText<HTMLInputElement>(libelle, { exact: true });
const message = () => screen.queryByRole('status')?.querySelector('span')?.textContent ?? null;
const attendreMessage = (texte: string) =>
  screen.findByText(texte, { selector: '.velkor-carte-message span' }, { timeout: 20_000 });
const bouton = (nom: string) => screen.getByRole('button', { name: nom });
const invitationsStockees = async () =>
  (await contenuStore<{ cle: string; valeur: Invitation[] }>(STORE_META)).find((e) => e.cle === CLE_INVITATIONS)?.valeur ?? [];
const ligneCompte = async (identifiant: string) => (await screen.findByRole('cell', { name: identifiant })).closest('tr')!;

function remplir(valeurs: Partial<Record<keyof typeof C, string>>) {
  for (const [cle, valeur] of Object.entries(valeurs)) {
    fireEvent.change(champ(C[cle as keyof typeof C]), { target: { value: valeur } });
  }
}

// Creating an account hashes its PIN and password 600 000 times each: seconds on a busy machine.
vi.setConfig({ testTimeout: 30_000 });

const AWA = { nomComplet: ' Awa Diallo ', identifiant: ' Awa ', motDePasse: 'secret1', pin: '246810' };

/** Fills the form for Awa, creates her, and gives the invitation stored for her. */
async function creerAwa(changes: Partial<typeof AWA> = {}): Promise<Invitation> {
  const avant = (await invitationsStockees()).length;
  remplir({ ...AWA, ...changes });
  fireEvent.click(bouton(C.creer));
  // the hashing takes a while: the form says it is at work and cannot be sent twice
  expect(screen.getByText(C.enCours)).toBeTruthy();
  expect((bouton(C.creer) as HTMLButtonElement).disabled).toBe(true);
  const [invitation] = await vi.waitFor(
    async () => {
      const liste = await invitationsStockees();
      if (liste.length === avant) throw new Error('pas encore');
      return liste;
    },
    { timeout: 20_000 },
  );
  await attendreMessage(textesEquipe.collaborateurCree(invitation!.code));
  return invitation!;
}

describe('la création d’un collaborateur', () => {
  it('écrit le compte et son invitation, montre l’invitation et la ligne du compte, vide les champs personnels', async () => {
    const { wifi } = rendre(faux({ actif: true, url_base: URL_SERVEUR }));
    await ligneCompte('admin');
    fireEvent.change(champ(C.role), { target: { value: 'gestionnaire' } });
    remplir({ nomWifi: 'Box Campus' });
    const invitation = await creerAwa();

    const compte = (await contenuStore<Compte>(STORE_COMPTES)).find((c) => c.id !== 'p1')!;
    expect(compte).toMatchObject({
      identifiant: 'awa',
      nom_complet: 'Awa Diallo',
      role: 'gestionnaire',
      actif: true,
      premier_acces: true,
      telephone_whatsapp: '+242',
    });
    // both secrets hashed with the account's one salt
    expect(compte.pin_hash_hex).toBe(await hacherSecret('246810', compte.sel_hex));
    expect(compte.mot_de_passe_hash_hex).toBe(await hacherSecret('secret1', compte.sel_hex));

    expect(invitation).toMatchObject({
      collaborateur_id: compte.id,
      identifiant: 'awa',
      nom_complet: 'Awa Diallo',
      telephone_whatsapp: '+242',
      lien_local: `${URL_SERVEUR}/rejoindre-equipe?invite=${invitation.code}`,
      statut: 'active',
    });
    expect((await journalEnOrdre()).map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([
      ['admin', 'AJOUT_COLLABORATEUR', 'awa', 'gestionnaire'],
    ]);
    expect(wifi.publier).toHaveBeenCalledTimes(1);

    const bloc = screen.getByRole('region', { name: I.region });
    expect(within(bloc).getByText(invitation.code)).toBeTruthy();
    expect(within(bloc).getByText(invitation.lien_local)).toBeTruthy();
    expect(bloc.querySelector('pre')!.textContent).toBe(
      messageInvitation(identiteApplication.nom, invitation, 'Box Campus', PROPRIETAIRE.nom_complet),
    );
    const qr = within(bloc).getByAltText<HTMLImageElement>(I.qrAlt(invitation.code));
    expect(qr.getAttribute('src')).toBe(qrCodeSvg(invitation.lien_local, 200));
    expect([qr.width, qr.height]).toEqual([176, 176]);
    expect(within(bloc).getByText(I.qrLegende)).toBeTruthy();

    const ligne = await ligneCompte('awa');
    expect([...ligne.cells].map((c) => c.textContent)).toEqual([
      'awa',
      'Awa Diallo',
      'Gestionnaire',
      textesComptes.aPersonnaliser,
      textesComptes.actif,
      textesComptes.inviter + textesComptes.revoquer,
    ]);

    expect([C.nomComplet, C.identifiant, C.motDePasse, C.pin].map((l) => champ(l).value)).toEqual(['', '', '', '']);
    expect([champ(C.role).value, champ(C.whatsapp).value, champ(C.nomWifi).value]).toEqual([
      'gestionnaire',
      '+242 ',
      'Box Campus',
    ]);
  });

  it.each<[string, Partial<typeof AWA>]>([
    ['sans nom complet', { nomComplet: '   ' }],
    ['sans identifiant', { identifiant: ' ' }],
    ['avec un mot de passe de 5 caractères', { motDePasse: 'abcde' }],
    ['avec un PIN de 5 chiffres', { pin: '12345' }],
  ])('refuse le formulaire %s par le message combiné, sans rien écrire ni vider', async (_cas, changes) => {
    const { wifi } = rendre();
    await ligneCompte('admin');
    remplir({ ...AWA, ...changes });
    fireEvent.click(bouton(C.creer));
    await attendreMessage(textesEquipe.saisieIncomplete);
    expect(await contenuStore(STORE_COMPTES)).toEqual([PROPRIETAIRE]);
    expect(await invitationsStockees()).toEqual([]);
    expect(wifi.publier).not.toHaveBeenCalled();
    expect(champ(C.nomComplet).value).toBe({ ...AWA, ...changes }.nomComplet);
  });

  it('refuse un identifiant déjà pris à la casse près', async () => {
    await ecrireBrut(STORE_COMPTES, { ...PROPRIETAIRE, id: 'c1', identifiant: 'awa', role: 'lecteur', nom_complet: 'Awa' });
    rendre();
    await ligneCompte('awa');
    remplir({ ...AWA, identifiant: 'AWA' });
    fireEvent.click(bouton(C.creer));
    await attendreMessage(textesEquipe.identifiantExiste);
    expect(await contenuStore(STORE_COMPTES)).toHaveLength(2);
    expect(await invitationsStockees()).toEqual([]);
  });

  it.each([
    ['de 129 lettres', 'a'.repeat(129)],
    ['de 65 lettres accentuées (130 octets)', 'é'.repeat(65)],
    // 86 octets tel que saisi, 129 une fois en minuscules (İ devient i + point, 3 octets)
    ['trop long une fois en minuscules', ` ${'İ'.repeat(43)} `],
  ])('refuse un identifiant %s, que le serveur refuserait à la connexion', async (_cas, identifiant) => {
    const { wifi } = rendre();
    await ligneCompte('admin');
    remplir({ ...AWA, identifiant });
    fireEvent.click(bouton(C.creer));
    await attendreMessage(textesEquipe.identifiantTropLong);
    expect(await contenuStore(STORE_COMPTES)).toEqual([PROPRIETAIRE]);
    expect(await invitationsStockees()).toEqual([]);
    expect(wifi.publier).not.toHaveBeenCalled();
    expect(champ(C.identifiant).value).toBe(identifiant);
  });

  it('accepte un identifiant de 128 octets tout juste', async () => {
    rendre();
    await ligneCompte('admin');
    await creerAwa({ identifiant: 'é'.repeat(64) });
    expect((await contenuStore<Compte>(STORE_COMPTES)).map((c) => c.identifiant).sort()).toEqual(['admin', 'é'.repeat(64)]);
  });

  it('le PIN et le code à vérifier ne gardent que six chiffres', () => {
    rendre();
    for (const libelle of [C.pin, V.code]) {
      fireEvent.change(champ(libelle), { target: { value: 'a1b2-c3 d4e5f6g7' } });
      expect(champ(libelle).value).toBe('123456');
      fireEvent.change(champ(libelle), { target: { value: '98x' } });
      expect(champ(libelle).value).toBe('98');
    }
  });

  it.each([
    ['CM', '+237 '],
    ['CD', '+243 '],
    ['XX', '+242 '],
  ])('le N° WhatsApp commence par l’indicatif du pays %s', (paysCode, attendu) => {
    rendre(faux(), { ...STRUCTURE_PAR_DEFAUT, paysCode });
    expect(champ(C.whatsapp).value).toBe(attendu);
    expect(champ(C.nomWifi).value).toBe('Wi-Fi Équipe');
    expect(champ(C.role).value).toBe('operateur');
  });
});

describe('l’invitation à l’écran', () => {
  const region = () => screen.getByRole('region', { name: I.region });
  const actionsDuLien = () =>
    [I.copierLien, I.copierInvitation, I.whatsapp].map((nom) =>
      within(region()).getByRole<HTMLButtonElement>('button', { name: nom }),
    );

  it('sans partage : le code sans lien, ni QR ni message, actions désactivées ; le lien vient avec le serveur', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    const { wifi, changer } = rendre();
    const invitation = await creerAwa();
    // no address of this page is stored or published: none opens on a phone
    expect(invitation.lien_local).toBe('');
    expect(within(region()).getByText(invitation.code)).toBeTruthy();
    expect(within(region()).getByText(I.lienEnAttente)).toBeTruthy();
    expect(region().textContent).not.toContain('rejoindre-equipe');
    expect(region().querySelector('pre')).toBeNull();
    expect(within(region()).queryByRole('img')).toBeNull();
    expect(actionsDuLien().map((b) => b.disabled)).toEqual([true, true, true]);
    fireEvent.click(within(region()).getByRole('button', { name: I.whatsapp }));
    expect(open).not.toHaveBeenCalled();

    // the block offers to start sharing
    fireEvent.click(within(region()).getByRole('button', { name: I.activerPourLien }));
    await attendreMessage('basculé');
    expect(wifi.basculer).toHaveBeenCalledTimes(1);

    changer(faux({ actif: true, url_base: `${URL_SERVEUR}/` }));
    const surServeur = `${URL_SERVEUR}/rejoindre-equipe?invite=${invitation.code}`;
    expect(within(region()).getByText(surServeur)).toBeTruthy();
    expect(region().querySelector('pre')!.textContent).toContain(`\n${surServeur}\n`);
    expect(within(region()).getByAltText(I.qrAlt(invitation.code)).getAttribute('src')).toBe(qrCodeSvg(surServeur, 200));
    expect(within(region()).queryByText(I.lienEnAttente)).toBeNull();
    expect(actionsDuLien().map((b) => b.disabled)).toEqual([false, false, false]);

    // a server that reports no address gives no link either
    changer(faux({ actif: true, url_base: '' }));
    expect(within(region()).getByText(I.lienEnAttente)).toBeTruthy();
    expect(region().textContent).not.toContain('rejoindre-equipe');
  });

  it('une invitation créée serveur actif est stockée avec le lien du serveur', async () => {
    rendre(faux({ actif: true, url_base: URL_SERVEUR }));
    const invitation = await creerAwa();
    expect(invitation.lien_local).toBe(`${URL_SERVEUR}/rejoindre-equipe?invite=${invitation.code}`);
  });

  it('ne montre le code qu’une fois l’invitation stockée reçue par le serveur', async () => {
    let terminer!: (resultat: ResultatPublication) => void;
    let stockeesALaPublication: Invitation[] = [];
    const publier = vi.fn<ControleWifi['publier']>(async () => {
      stockeesALaPublication = await invitationsStockees();
      return new Promise<ResultatPublication>((fin) => (terminer = fin));
    });
    rendre(faux({ actif: true, url_base: URL_SERVEUR }, { publier }));
    await ligneCompte('admin');
    remplir(AWA);
    fireEvent.click(bouton(C.creer));
    await vi.waitFor(() => expect(terminer).toBeDefined(), { timeout: 20_000 });
    const [invitation] = stockeesALaPublication;
    expect(invitation).toMatchObject({ identifiant: 'awa', statut: 'active' });
    // published, not yet received: nothing shows the code
    await new Promise((fin) => setTimeout(fin, 50));
    expect(screen.queryByRole('region', { name: I.region })).toBeNull();
    expect(document.body.textContent).not.toContain(invitation!.code);

    terminer({ ok: true });
    await attendreMessage(textesEquipe.collaborateurCree(invitation!.code));
    expect(within(region()).getByText(invitation!.code)).toBeTruthy();
  });

  it.each<[string, (() => Promise<void>) | null, () => Promise<void>, string]>([
    [
      'la création d’un collaborateur',
      null,
      async () => {
        remplir(AWA);
        fireEvent.click(bouton(C.creer));
      },
      textesEquipe.collaborateurCreeSansInvitation('Snapshot refusé.'),
    ],
    [
      '« Inviter (15 min) »',
      () =>
        ecrireBrut(STORE_COMPTES, { ...PROPRIETAIRE, id: 'c1', identifiant: 'awa', nom_complet: 'Awa Diallo', role: 'lecteur' }),
      async () => {
        fireEvent.click(within(await ligneCompte('awa')).getByRole('button', { name: textesComptes.inviter }));
      },
      textesEquipe.invitationNonTransmise('Awa Diallo', 'Snapshot refusé.'),
    ],
  ])(
    '%s : un serveur qui n’a pas reçu l’invitation le fait dire, sans montrer le code',
    async (_cas, preparer, agir, attendu) => {
      await preparer?.();
      const publier = vi.fn<ControleWifi['publier']>(async () => ({ ok: false, erreur: 'Snapshot refusé.' }));
      rendre(faux({ actif: true, url_base: URL_SERVEUR }, { publier }));
      await ligneCompte('admin');
      await agir();
      await attendreMessage(attendu);
      expect(await invitationsStockees()).toHaveLength(1);
      expect(screen.queryByRole('region', { name: I.region })).toBeNull();
    },
  );

  describe('la copie', () => {
    /** The server running, Awa invited; the link and the message on screen. */
    async function invitationAffichee() {
      rendre(faux({ actif: true, url_base: URL_SERVEUR }));
      const invitation = await creerAwa();
      return { lien: invitation.lien_local, texte: region().querySelector('pre')!.textContent };
    }
    const selection = () => window.getSelection()?.toString() ?? '';
    afterEach(() => window.getSelection()?.removeAllRanges());

    it('dit « copié » quand le presse-papiers a reçu le texte', async () => {
      const { lien, texte } = await invitationAffichee();
      const writeText = vi.fn(async () => undefined);
      vi.stubGlobal('navigator', { ...navigator, clipboard: { writeText } });
      fireEvent.click(bouton(I.copierLien));
      await attendreMessage(I.lienCopie);
      fireEvent.click(bouton(I.copierInvitation));
      await attendreMessage(I.messageCopie);
      expect(writeText.mock.calls).toEqual([[lien], [texte]]);
      expect(selection()).toBe('');
    });

    it.each<[string, unknown]>([
      ['sans presse-papiers (page hors contexte sécurisé)', undefined],
      ['avec un presse-papiers qui n’écrit pas de texte', {}],
      ['quand la permission est refusée', { writeText: () => Promise.reject(new DOMException('Refusé', 'NotAllowedError')) }],
      ['quand l’écriture échoue', { writeText: () => Promise.reject(new Error('Document not focused')) }],
    ])('%s : sélectionne le texte et demande de le copier à la main', async (_cas, presse) => {
      const { lien, texte } = await invitationAffichee();
      vi.stubGlobal('navigator', { ...navigator, clipboard: presse });
      fireEvent.click(bouton(I.copierLien));
      await attendreMessage(I.lienSelectionne);
      expect(selection()).toBe(lien);
      fireEvent.click(bouton(I.copierInvitation));
      await attendreMessage(I.messageSelectionne);
      expect(selection()).toBe(texte);
    });
  });

  it('envoie le message sur WhatsApp au numéro du collaborateur, ou sans destinataire s’il n’a pas de chiffre', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    rendre(faux({ actif: true, url_base: URL_SERVEUR }));
    await creerAwa();
    const texte = region().querySelector('pre')!.textContent;
    fireEvent.click(bouton(I.whatsapp));
    await vi.waitFor(() => expect(open).toHaveBeenCalledTimes(1), { timeout: 5000 });
    // the dialling code alone, as typed by default: its digits
    expect(open).toHaveBeenLastCalledWith(`https://wa.me/242?text=${encodeURIComponent(texte)}`, '_blank', 'noopener,noreferrer');

    remplir({ whatsapp: '' });
    await creerAwa({ identifiant: 'paul' });
    const autre = region().querySelector('pre')!.textContent;
    fireEvent.click(bouton(I.whatsapp));
    await vi.waitFor(() => expect(open).toHaveBeenCalledTimes(2), { timeout: 5000 });
    expect(open).toHaveBeenLastCalledWith(`https://wa.me/?text=${encodeURIComponent(autre)}`, '_blank', 'noopener,noreferrer');
  });
});

describe('la carte du serveur Wi-Fi', () => {
  const sessions: SessionWifi[] = [
    {
      token: 'a'.repeat(64),
      identifiant: 'awa',
      nom_complet: 'Awa Diallo',
      role: 'operateur',
      device_label: 'Android · Chrome',
      derniere_activite_ms: new Date(2026, 10, 20, 9, 4, 7).getTime(),
    },
    {
      token: 'b'.repeat(64),
      identifiant: 'paul',
      nom_complet: 'Paul Mabiala',
      role: 'lecteur',
      device_label: 'iPhone · Safari',
      derniere_activite_ms: new Date(2026, 10, 20, 14, 30, 0).getTime(),
    },
  ];

  it('arrêté : badge gris, bouton principal d’activation, pas d’appareils ; le message de la bascule s’affiche', async () => {
    const { wifi } = rendre();
    expect(screen.getByText(S.arrete).className).toContain('gris');
    expect(bouton(S.activer).className).toContain('velkor-bouton-primaire');
    expect(screen.queryByRole('heading', { name: /Appareils secondaires/ })).toBeNull();
    fireEvent.click(bouton(S.activer));
    await attendreMessage('basculé');
    expect(wifi.basculer).toHaveBeenCalledTimes(1);
  });

  it('actif sans session : badge vert avec l’adresse, bouton destructif, texte d’attente', () => {
    rendre(faux({ actif: true, url_base: URL_SERVEUR }));
    expect(screen.getByText(`Actif · ${URL_SERVEUR}`).className).toContain('vert');
    expect(bouton(S.arreter).className).toContain('velkor-bouton-destructif');
    expect(screen.getByRole('heading', { name: 'Appareils secondaires connectés (0)' })).toBeTruthy();
    expect(screen.getByText(S.aucunAppareil)).toBeTruthy();
  });

  it('actif avec sessions : une ligne par appareil, et la révocation montre son message quand il y en a un', async () => {
    const revoquerAppareil = vi
      .fn<ControleWifi['revoquerAppareil']>()
      .mockResolvedValueOnce('Appareil « awa (Android · Chrome) » déconnecté et révoqué immédiatement.')
      .mockResolvedValueOnce(null);
    rendre(faux({ actif: true, url_base: URL_SERVEUR, sessions }, { revoquerAppareil }));
    expect(screen.getByRole('heading', { name: 'Appareils secondaires connectés (2)' })).toBeTruthy();
    const table = screen.getByRole('heading', { name: /Appareils secondaires/ }).parentElement!.querySelector('table')!;
    expect([...table.rows].map((r) => [...r.cells].map((c) => c.textContent))).toEqual([
      S.colonnesAppareils,
      ['Awa Diallo (awa)', 'Opérateur', 'Android · Chrome', '09:04:07', S.revoquerAppareil],
      ['Paul Mabiala (paul)', 'Lecteur', 'iPhone · Safari', '14:30:00', S.revoquerAppareil],
    ]);

    fireEvent.click(within(table.rows[1]!).getByRole('button'));
    await attendreMessage('Appareil « awa (Android · Chrome) » déconnecté et révoqué immédiatement.');
    expect(revoquerAppareil).toHaveBeenLastCalledWith(sessions[0]);
    // refused by the host: no message, the previous one stays
    fireEvent.click(within(table.rows[2]!).getByRole('button'));
    await vi.waitFor(() => expect(revoquerAppareil).toHaveBeenCalledTimes(2), { timeout: 5000 });
    expect(revoquerAppareil).toHaveBeenLastCalledWith(sessions[1]);
    expect(message()).toBe('Appareil « awa (Android · Chrome) » déconnecté et révoqué immédiatement.');
  });

  it('dit quand le serveur a repris sur un autre port que la dernière fois, tant qu’il tourne', () => {
    const { changer } = rendre(faux({ actif: true, url_base: URL_SERVEUR, port: 47820 }, { portPrecedent: 47821 }));
    const avis = S.portChange(47821, URL_SERVEUR);
    expect(screen.getByText(avis)).toBeTruthy();
    changer(faux({ actif: true, url_base: URL_SERVEUR, port: 47820 }));
    expect(screen.queryByText(avis)).toBeNull();
    changer(faux({}, { portPrecedent: 47821 }));
    expect(screen.queryByText(/n'est pas libre/)).toBeNull();
  });

  it('montre l’erreur de publication du cycle', () => {
    rendre(faux({ actif: true, url_base: URL_SERVEUR }, { erreurPublication: 'Publication impossible : délai dépassé' }));
    expect(screen.getByRole('alert').textContent).toBe('Publication impossible : délai dépassé');
  });
});

describe('les comptes', () => {
  const COLLAB: Compte = {
    ...PROPRIETAIRE,
    id: 'c1',
    identifiant: 'awa',
    nom_affiche: 'awa',
    nom_complet: 'Awa Diallo',
    role: 'operateur',
    mot_de_passe_hash_hex: 'cd'.repeat(32),
    premier_acces: false,
    telephone_whatsapp: '+242 06 111 22 33',
  };

  it('la ligne du propriétaire dit « Maître » et n’offre rien', async () => {
    rendre();
    const ligne = await ligneCompte('admin');
    expect([...ligne.cells].map((c) => c.textContent)).toEqual([
      'admin',
      'Jean Okemba',
      'Propriétaire',
      textesComptes.sansObjet,
      textesComptes.actif,
      textesComptes.maitre,
    ]);
    expect(within(ligne).queryByRole('button')).toBeNull();
  });

  it('révoque puis réactive : journal, badges, publication puis synchronisation', async () => {
    await ecrireBrut(STORE_COMPTES, COLLAB);
    const ordre: string[] = [];
    const wifi = faux(
      {},
      {
        publier: vi.fn(async () => {
          ordre.push('publier');
          return { ok: true as const };
        }),
        synchroniser: vi.fn(async () => void ordre.push('synchroniser')),
      },
    );
    rendre(wifi);
    const ligne = await ligneCompte('awa');
    expect(ligne.cells[3]!.textContent).toBe(textesComptes.personnalise);

    fireEvent.click(within(ligne).getByRole('button', { name: textesComptes.revoquer }));
    await attendreMessage('Accès de awa révoqué immédiatement.');
    expect(ligne.cells[4]!.textContent).toBe(textesComptes.revoque);
    expect(within(ligne).queryByRole('button', { name: textesComptes.inviter })).toBeNull();
    expect(ordre).toEqual(['publier', 'synchroniser']);

    fireEvent.click(within(ligne).getByRole('button', { name: textesComptes.reactiver }));
    await attendreMessage('Compte awa réactivé.');
    expect(ligne.cells[4]!.textContent).toBe(textesComptes.actif);
    expect(ordre).toEqual(['publier', 'synchroniser', 'publier', 'synchroniser']);

    expect((await journalEnOrdre()).map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([
      ['admin', 'REVOCATION_COLLAB', 'awa', 'operateur'],
      ['admin', 'REACTIVATION_COLLAB', 'awa', 'operateur'],
    ]);
    expect((await contenuStore<Compte>(STORE_COMPTES)).find((c) => c.id === 'c1')).toEqual(COLLAB);
  });

  it('« Inviter (15 min) » ajoute une invitation en tête, la montre et publie, sans journal', async () => {
    await ecrireBrut(STORE_COMPTES, COLLAB);
    const { wifi } = rendre();
    fireEvent.click(within(await ligneCompte('awa')).getByRole('button', { name: textesComptes.inviter }));
    const [invitation] = await vi.waitFor(
      async () => {
        const liste = await invitationsStockees();
        expect(liste).toHaveLength(1);
        return liste;
      },
      { timeout: 5000 },
    );
    await attendreMessage(`Nouvelle invitation 15 minutes générée pour Awa Diallo : code ${invitation!.code}.`);
    expect(invitation).toMatchObject({ collaborateur_id: 'c1', telephone_whatsapp: '+242 06 111 22 33' });
    expect(within(screen.getByRole('region', { name: I.region })).getByText(invitation!.code)).toBeTruthy();
    expect(wifi.publier).toHaveBeenCalledTimes(1);
    expect(await journalEnOrdre()).toEqual([]);

    fireEvent.click(within(await ligneCompte('awa')).getByRole('button', { name: textesComptes.inviter }));
    await vi.waitFor(async () => expect(await invitationsStockees()).toHaveLength(2), { timeout: 5000 });
    expect((await invitationsStockees())[1]).toEqual(invitation);
  });

  it('relit les comptes quand le cycle Wi-Fi en a écrit', async () => {
    const { wifi, changer } = rendre();
    await ligneCompte('admin');
    await ecrireBrut(STORE_COMPTES, COLLAB);
    changer({ ...wifi, revisionEquipe: 1 });
    expect(await ligneCompte('awa')).toBeTruthy();
  });
});

describe('la vérification d’un code', () => {
  async function valider(code: string) {
    fireEvent.change(champ(V.code), { target: { value: code } });
    fireEvent.click(bouton(V.valider));
  }

  it('valide un code une fois, puis le dit déjà utilisé', async () => {
    rendre();
    const invitation = await creerAwa();
    await valider(invitation.code);
    await attendreMessage(
      `Invitation ${invitation.code} vérifiée et validée pour Awa Diallo (awa). Ce collaborateur peut se connecter.`,
    );
    expect(champ(V.code).value).toBe('');
    expect((await invitationsStockees())[0]!.statut).toBe('consommee');
    expect((await journalEnOrdre()).at(-1)).toMatchObject({
      utilisateur: 'awa',
      action: 'INVITATION_VALIDEE',
      cible: invitation.code,
      details: '15min_ok',
    });

    await valider(invitation.code);
    await attendreMessage(raisonsInvitation.consommee);
    expect(champ(V.code).value).toBe(invitation.code);
  });

  it.each([
    ['trop court', '12345', V.codeASixChiffres],
    ['inconnu', '123456', V.introuvable],
  ])('un code %s est refusé', async (_cas, code, attendu) => {
    rendre();
    await valider(code);
    await attendreMessage(attendu);
  });

  it('un code expiré est refusé avec la raison de l’expiration', async () => {
    const passee = Date.now() - 900_001;
    await ecrireBrut(STORE_META, {
      cle: CLE_INVITATIONS,
      valeur: [
        {
          code: '654321',
          collaborateur_id: 'c1',
          identifiant: 'awa',
          nom_complet: 'Awa Diallo',
          telephone_whatsapp: '',
          lien_local: 'x',
          cree_le: new Date(passee - 900_000).toISOString(),
          expire_le: new Date(passee).toISOString(),
          expire_le_ms: passee,
          statut: 'active',
        },
      ],
    });
    rendre();
    await valider('654321');
    await attendreMessage(raisonsInvitation.expiree);
    expect((await invitationsStockees())[0]!.statut).toBe('active');
  });
});
