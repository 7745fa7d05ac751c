// @vitest-environment jsdom
// The conflict window over a fresh database: what it shows, the choices written through
// the real resolution, postponing, the shell's back action, the conflicts the Wi-Fi
// cycle stores, and the package buttons of the team screen.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { moduleParTable } from '../core/catalogue';
import { enregistrerFiche, type Fiche } from '../core/fiches';
import { baseNeuve, contenuStore, journalEnOrdre } from '../core/outils-test';
import type { EntreeConflit } from '../core/paquet-sync';
import { appliquerMutationsTirees, lireConflitsWifi } from '../core/synchro-wifi';
import { FournisseurCouches } from '../ui/PileRetour';
import { PileCouches } from '../ui/couches';
import { CartePaquetSync } from './CartePaquetSync';
import { ListeConflits } from './conflits';
import { FenetreConflitsSync } from './FenetreConflitsSync';
import { ModaleConflitsSync } from './ModaleConflitsSync';
import { textesConflits as T, textesPaquet as P } from './textes';

vi.mock('../documents/sortie-fichier', async (original) => ({
  ...(await original<typeof import('../documents/sortie-fichier')>()),
  enregistrerFichier: vi.fn(),
}));
const { enregistrerFichier } = await import('../documents/sortie-fichier');
const sortie = vi.mocked(enregistrerFichier);

const UE = 'unites_enseignement';
const libelle = (cle: string) => moduleParTable(UE)!.champs.find((c) => c.cle === cle)!.libelle;

beforeEach(baseNeuve);
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

const enveloppe = (version: number) => ({
  id: '0123456789abcdef-fiche',
  op_uuid: `op-${version}`,
  version_enregistrement: version,
  cree_le: '2026-11-20T08:00:00.000Z',
  modifie_le: `2026-11-2${version}T08:00:00.000Z`,
  est_exemple: false,
  est_formation: false,
});

const entree = (source: 'paquet' | 'wifi' = 'paquet', table = UE): EntreeConflit => ({
  table,
  id: '0123456789abcdef-fiche',
  local: { ...enveloppe(3), code_ue: 'UE1', intitule_ue: 'Analyse', credits_ects: 6, note_perso: '' },
  distant: { ...enveloppe(4), code_ue: 'UE1', intitule_ue: 'Algèbre', credits_ects: 6, champ_seul_distant: 'x' },
  source,
});

describe('ModaleConflitsSync', () => {
  const afficher = (entrees: EntreeConflit[], occupe = false) =>
    render(<ModaleConflitsSync entrees={entrees} occupe={occupe} avis={null} surChoix={vi.fn()} surReporter={vi.fn()} />);

  it.each<[number, string]>([
    [1, 'Conflit de synchronisation (1 restant)'],
    [3, 'Conflit de synchronisation (3 restants)'],
  ])('titles %i waiting entries', (nombre, titre) => {
    afficher(Array.from({ length: nombre }, () => entree()));
    expect(screen.getByRole('dialog', { name: T.libelle })).toBeTruthy();
    expect(screen.getByRole('heading').textContent).toBe(titre);
  });

  it.each<['paquet' | 'wifi', string, string]>([
    ['paquet', UE, `Module : ${moduleParTable(UE)!.nom} · Fiche UE1 · Conflit paquet local (.json)`],
    ['wifi', UE, `Module : ${moduleParTable(UE)!.nom} · Fiche UE1 · Conflit Wi-Fi (HTTP 409)`],
  ])('names the module, the record by its reference and the source (%s, %s)', (source, table, ligne) => {
    afficher([entree(source, table)]);
    const contexte = screen.getByText(T.module, { exact: false });
    expect(contexte.textContent).toBe(ligne);
    expect(contexte.querySelector('code')).toBeNull();
    expect(screen.getByText(T.explication)).toBeTruthy();
  });

  it.each<[string, EntreeConflit, string]>([
    ['an unknown table', entree('paquet', 'table_inconnue'), 'Module : table_inconnue · Fiche 0123456789ab'],
    [
      'a record without a reference on either side',
      { ...entree(), local: { ...entree().local, code_ue: '' }, distant: { ...entree().distant, code_ue: ' ' } },
      `Module : ${moduleParTable(UE)!.nom} · Fiche 0123456789ab`,
    ],
    [
      'a reference on the other side only',
      { ...entree(), local: undefined, distant: { ...entree().distant, code_ue: 'UE-L2-302' } },
      `Module : ${moduleParTable(UE)!.nom} · Fiche UE-L2-302`,
    ],
  ])('%s: names the record by what it has', (_cas, conflit, debut) => {
    afficher([conflit]);
    const contexte = screen.getByText(T.module, { exact: false });
    expect(contexte.textContent).toMatch(new RegExp(`^${debut} · `));
    if (debut.endsWith('0123456789ab')) expect(within(contexte).getByText('0123456789ab').tagName).toBe('CODE');
  });

  it('writes versions, amounts and other numbers in French format', () => {
    const local = { ...entree().local, version_enregistrement: 12345, montant_attendu: 8500, credits_ects: 1200, taux: 12.5 };
    afficher([{ ...entree(), local, distant: { ...entree().distant, montant_attendu: 1234567 } }]);
    expect(screen.getByRole('columnheader', { name: 'Ma version locale (v12\u202f345)' })).toBeTruthy();
    const cellules = (nom: string) =>
      within(screen.getByRole('row', { name: new RegExp(`^${nom} `) }))
        .getAllByRole('cell')
        .map((c) => c.textContent);
    expect(cellules(libelle('montant_attendu'))).toEqual(['8\u00a0500 FCFA', '1\u00a0234\u00a0567 FCFA']);
    expect(cellules(libelle('credits_ects'))).toEqual(['1\u202f200', '6']);
    expect(cellules('taux')).toEqual(['12,5', T.vide]);
  });

  it('compares the fields with their labels, hides the envelope and highlights what differs', () => {
    afficher([entree()]);
    const [entete, ...lignes] = screen.getAllByRole('row');
    expect(
      within(entete!)
        .getAllByRole('columnheader')
        .map((c) => c.textContent),
    ).toEqual(['Champ', 'Ma version locale (v3)', 'Version distante / Maître (v4)']);
    const contenu = lignes.map((ligne) => [
      ...[...ligne.children].map((cellule) => cellule.textContent),
      ligne.classList.contains('velkor-ligne-differente'),
    ]);
    expect(contenu).toEqual([
      [libelle('code_ue'), 'UE1', 'UE1', false],
      [libelle('intitule_ue'), 'Analyse', 'Algèbre', true],
      [libelle('credits_ects'), '6', '6', false],
      ['note_perso', '—', '—', false],
      ['champ_seul_distant', '—', 'x', true],
    ]);
  });

  it('reads a missing version as 1 and disables every button while a choice is applied', () => {
    const sansVersion = entree();
    delete sansVersion.local!.version_enregistrement;
    afficher([sansVersion], true);
    expect(screen.getByRole('columnheader', { name: 'Ma version locale (v1)' })).toBeTruthy();
    for (const nom of [T.reporter, T.prendreDistante, T.garderLocale]) {
      expect(screen.getByRole<HTMLButtonElement>('button', { name: nom }).disabled).toBe(true);
    }
    expect(screen.getByRole('button', { name: T.garderLocale }).className).toContain('velkor-bouton-primaire');
  });

  it('opens at its top with the focus on its title, again for the next entry; Escape postpones', () => {
    const surReporter = vi.fn();
    const proprietes = { occupe: false, avis: null, surChoix: vi.fn(), surReporter };
    const deux = [entree(), { ...entree(), id: 'autre' }];
    const { rerender } = render(<ModaleConflitsSync entrees={deux} {...proprietes} />);
    const fenetre = screen.getByRole('dialog');
    expect(document.activeElement).toBe(screen.getByRole('heading'));
    fenetre.scrollTop = 300;
    screen.getByRole('button', { name: T.garderLocale }).focus();

    rerender(<ModaleConflitsSync entrees={deux.slice(1)} {...proprietes} />);
    expect(document.activeElement).toBe(screen.getByRole('heading'));
    expect(fenetre.scrollTop).toBe(0);
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(surReporter).toHaveBeenCalledOnce();
  });

  it('says that the other side is a deletion, and by whom', () => {
    const { local } = entree('wifi');
    afficher([
      { ...entree('wifi'), distant: { id: local!.id, version_enregistrement: 2 }, suppression: true, utilisateur: 'koffi' },
    ]);
    expect(screen.getByText(T.supprimeeAilleurs('koffi'))).toBeTruthy();
    expect(screen.getByRole('columnheader', { name: T.versionSupprimee })).toBeTruthy();
    expect(screen.getByRole('row', { name: `${libelle('intitule_ue')} Analyse ${T.vide}` })).toBeTruthy();
  });
});

describe('FenetreConflitsSync', () => {
  async function conflitLocal(intitule: string, id = 'r1'): Promise<{ entree: EntreeConflit; locale: Fiche }> {
    await enregistrerFiche(UE, { id, intitule_ue: 'base' }, 'admin');
    const locale = await enregistrerFiche(UE, { id, intitule_ue: intitule }, 'admin');
    const distant = { ...locale, intitule_ue: `${intitule} (distant)`, op_uuid: `op-d-${id}` };
    return { entree: { table: UE, id, local: locale, distant, source: 'paquet' }, locale };
  }

  function afficher(liste: ListeConflits, pile = new PileCouches(() => true), stockes = false) {
    const surResolu = vi.fn();
    render(
      <FournisseurCouches pile={pile}>
        <FenetreConflitsSync utilisateur="alice" avecConflitsStockes={stockes} surResolu={surResolu} liste={liste} />
      </FournisseurCouches>,
    );
    return surResolu;
  }

  it.each<['local' | 'distant', string, string, string]>([
    ['local', T.garderLocale, 'Mon titre', 'version locale conservée'],
    ['distant', T.prendreDistante, 'Mon titre (distant)', 'version distante appliquée'],
  ])('writes the chosen version (%s), journals it and moves to the next entry', async (choix, bouton, attendu, suite) => {
    const liste = new ListeConflits();
    const messages: string[] = [];
    liste.ecouterMessages((m) => messages.push(m));
    const premier = await conflitLocal('Mon titre');
    const second = await conflitLocal('Autre', 'r2');
    liste.ajouter([premier.entree, second.entree]);
    const surResolu = afficher(liste);

    fireEvent.click(screen.getByRole('button', { name: bouton }));
    expect(screen.getByRole<HTMLButtonElement>('button', { name: T.reporter }).disabled).toBe(true);
    await waitFor(() => expect(screen.getByRole('heading').textContent).toBe('Conflit de synchronisation (1 restant)'));

    const stockee = (await contenuStore<Fiche>(UE)).find((f) => f.id === 'r1');
    expect(stockee).toMatchObject({ intitule_ue: attendu, version_enregistrement: 3 });
    expect((await journalEnOrdre()).at(-1)).toMatchObject({
      action: choix === 'local' ? 'CONFLIT_RESOLU_LOCAL' : 'CONFLIT_RESOLU_DISTANT',
      utilisateur: 'alice',
    });
    expect(messages).toEqual([`Conflit résolu sur r1 (${suite}).`]);
    expect(surResolu).toHaveBeenCalledOnce();
    expect(within(screen.getByText(T.module, { exact: false })).getByText('r2')).toBeTruthy();
  });

  it('asks again with the fresh local version when the record changed while the window was open', async () => {
    const liste = new ListeConflits();
    const { entree: conflit } = await conflitLocal('Mon titre');
    liste.ajouter([conflit]);
    const surResolu = afficher(liste);
    await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'Changé ici' }, 'admin');

    fireEvent.click(screen.getByRole('button', { name: T.prendreDistante }));
    await screen.findByText(T.rafraichi);
    expect(screen.getByRole('cell', { name: 'Changé ici' })).toBeTruthy();
    expect(screen.getByRole('columnheader', { name: 'Ma version locale (v3)' })).toBeTruthy();
    expect((await contenuStore<Fiche>(UE))[0]).toMatchObject({ intitule_ue: 'Changé ici', version_enregistrement: 3 });
    expect(surResolu).not.toHaveBeenCalled();
  });

  it.each<[string, (pile: PileCouches) => void]>([
    ['Reporter', () => fireEvent.click(screen.getByRole('button', { name: T.reporter }))],
    ['the back action', (pile) => void act(() => void pile.retour())],
  ])('%s drops every package conflict and leaves both versions as they are', async (_cas, fermer) => {
    const liste = new ListeConflits();
    const conflits = await Promise.all(['r1', 'r2', 'r3'].map((id) => conflitLocal('Mon titre', id)));
    liste.ajouter(conflits.map((c) => c.entree));
    const pile = new PileCouches(() => true);
    afficher(liste, pile);
    expect(screen.getByRole('heading').textContent).toBe('Conflit de synchronisation (3 restants)');

    fermer(pile);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(liste.liste).toEqual([]);
    expect(await contenuStore<Fiche>(UE)).toEqual(conflits.map((c) => c.locale));
  });

  describe('conflicts stored by the Wi-Fi cycle', () => {
    /** The main device wrote r1 at version 2 while a collaborator changed version 1. */
    async function conflitTire(): Promise<void> {
      await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'base' }, 'admin');
      await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'ici' }, 'admin');
      const mutation = {
        op_uuid: 'op-awa',
        type: 'upsert',
        table: UE,
        record: { id: 'r1', intitule_ue: 'chez Awa', op_uuid: 'op-awa', version_enregistrement: 2 },
        utilisateur: 'awa',
      };
      expect(await appliquerMutationsTirees([mutation])).toMatchObject({ conflits: 1 });
    }

    it('shows the ones stored before the start and those stored while it runs', async () => {
      await conflitTire();
      const liste = new ListeConflits();
      afficher(liste, undefined, true);
      await screen.findByText(T.badgeWifi);
      expect(screen.getByRole('heading').textContent).toBe('Conflit de synchronisation (1 restant)');

      await act(async () => {
        await enregistrerFiche(UE, { id: 'r2', intitule_ue: 'base' }, 'admin');
        await enregistrerFiche(UE, { id: 'r2', intitule_ue: 'ici' }, 'admin');
        const record = { id: 'r2', intitule_ue: 'chez Awa', op_uuid: 'op-2', version_enregistrement: 2 };
        await appliquerMutationsTirees([{ op_uuid: 'op-2', type: 'upsert', table: UE, record, utilisateur: 'awa' }]);
      });
      await waitFor(() => expect(screen.getByRole('heading').textContent).toBe('Conflit de synchronisation (2 restants)'));
    });

    /** The window over one pulled conflict, closed by the button `nom`; its list. */
    async function fermerPar(nom: string): Promise<ListeConflits> {
      await conflitTire();
      const liste = new ListeConflits();
      afficher(liste, undefined, true);
      fireEvent.click(await screen.findByRole('button', { name: nom }));
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      return liste;
    }

    it('resolves one here and takes it out of the stored list', async () => {
      await fermerPar(T.prendreDistante);
      expect((await contenuStore<Fiche>(UE))[0]).toMatchObject({ intitule_ue: 'chez Awa', version_enregistrement: 3 });
      expect(await lireConflitsWifi()).toEqual([]);
    });

    it('Reporter hides them until the next start without erasing them', async () => {
      const liste = await fermerPar(T.reporter);
      expect(await lireConflitsWifi()).toHaveLength(1);
      await act(() => liste.lireStockees());
      expect(screen.queryByRole('dialog')).toBeNull();
      // a page started again shows it
      const apresDemarrage = new ListeConflits();
      await apresDemarrage.lireStockees();
      expect(apresDemarrage.liste).toMatchObject([{ id: 'r1', source: 'wifi', utilisateur: 'awa' }]);
    });
  });
});

describe('ListeConflits', () => {
  it('settles a conflict answered by the sharing server through the server, never in this browser', async () => {
    const locale = await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'ici' }, 'admin');
    const du409: EntreeConflit = {
      table: UE,
      id: 'r1',
      local: locale,
      distant: { ...locale, intitule_ue: 'serveur' },
      source: 'wifi',
    };
    const liste = new ListeConflits();
    liste.ajouter([du409]);

    // signed out: no server to settle it with, so it waits
    expect(await liste.resoudrePremiere('distant', 'awa')).toBeNull();
    expect(liste.liste).toEqual([du409]);

    const serveur = vi.fn(() => Promise.resolve({ etat: 'resolu' as const }));
    liste.resolutionServeur = serveur;
    expect(await liste.resoudrePremiere('distant', 'awa')).toEqual({ etat: 'resolu', version: null });
    expect(serveur).toHaveBeenCalledWith(du409, 'distant');
    expect(liste.liste).toEqual([]);
    expect(await contenuStore(UE)).toEqual([locale]);
  });

  it("hands the server's conflicts back to their client when postponed or when the session ends, never dropping them silently", () => {
    const locale = { id: 'r1', intitule_ue: 'ici', version_enregistrement: 2 };
    const du409: EntreeConflit = {
      table: UE,
      id: 'r1',
      local: locale,
      distant: { ...locale, intitule_ue: 'serveur' },
      source: 'wifi',
    };
    const dePaquet: EntreeConflit = { ...du409, id: 'r2', source: 'paquet' };
    const liste = new ListeConflits();
    const messages: string[] = [];
    liste.ecouterMessages((m) => messages.push(m));
    const rendues: (readonly EntreeConflit[])[] = [];
    let accepte = false;
    liste.reportServeur = (entrees) => {
      rendues.push(entrees);
      return accepte;
    };

    // the client could not keep it: it stays listed, with the reason
    liste.ajouter([dePaquet, du409]);
    liste.reporter();
    expect(liste.liste).toEqual([du409]);
    expect(messages).toEqual([T.reportImpossible]);

    accepte = true;
    liste.ajouter([dePaquet]);
    liste.reporter();
    expect(liste.liste).toEqual([]);
    expect(rendues).toEqual([[du409], [du409]]);

    // a session ending takes its entries out even when they could not be kept; package ones stay
    accepte = false;
    liste.ajouter([du409, dePaquet]);
    liste.reporterServeur();
    expect(liste.liste).toEqual([dePaquet]);
    expect(rendues).toHaveLength(3);
  });
});

describe('the window over conflicts settled through the sharing server', () => {
  const locale = { id: 'r1', intitule_ue: 'ici', version_enregistrement: 3 };
  const du409: EntreeConflit = {
    table: UE,
    id: 'r1',
    local: locale,
    distant: { ...locale, intitule_ue: 'serveur', version_enregistrement: 4 },
    source: 'wifi',
  };

  function afficher(liste: ListeConflits) {
    render(
      <FournisseurCouches pile={new PileCouches(() => true)}>
        <FenetreConflitsSync utilisateur="awa" avecConflitsStockes={false} surResolu={vi.fn()} liste={liste} />
      </FournisseurCouches>,
    );
  }

  it('a copy saved on the server while the window was open comes back in its place, with a line saying so, to be chosen again', async () => {
    const liste = new ListeConflits();
    const plusRecente = { ...du409.distant, intitule_ue: 'encore changé', version_enregistrement: 5 };
    liste.resolutionServeur = vi
      .fn()
      .mockResolvedValueOnce({ etat: 'rafraichi', entree: { ...du409, distant: plusRecente } })
      .mockResolvedValueOnce({ etat: 'resolu' });
    liste.ajouter([du409]);
    afficher(liste);

    fireEvent.click(screen.getByRole('button', { name: T.garderLocale }));
    await screen.findByText(T.rafraichiServeur);
    expect(screen.getByRole('cell', { name: 'encore changé' })).toBeTruthy();
    expect(screen.getByRole('columnheader', { name: 'Version distante / Maître (v5)' })).toBeTruthy();
    expect(liste.liste).toHaveLength(1);

    fireEvent.click(screen.getByRole('button', { name: T.garderLocale }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(liste.resolutionServeur).toHaveBeenLastCalledWith({ ...du409, distant: plusRecente }, 'local');
  });

  it('a choice the server refused keeps the entry and says why in the window', async () => {
    const liste = new ListeConflits();
    liste.resolutionServeur = vi.fn().mockResolvedValue({ etat: 'echec', message: 'Rôle Lecteur.' });
    liste.ajouter([du409]);
    afficher(liste);
    fireEvent.click(screen.getByRole('button', { name: T.garderLocale }));
    await screen.findByText(T.echec('Rôle Lecteur.'));
    expect(liste.liste).toEqual([du409]);
  });

  it('a postponement the browser could not keep says so in the window', async () => {
    const liste = new ListeConflits();
    liste.reportServeur = () => false;
    liste.ajouter([du409]);
    afficher(liste);
    fireEvent.click(screen.getByRole('button', { name: T.reporter }));
    await screen.findByText(T.reportImpossible);
    expect(liste.liste).toEqual([du409]);
  });

  it('says when the local version is the latest of several offline changes of the record', () => {
    render(
      <ModaleConflitsSync
        entrees={[{ ...du409, versions_locales: 3 }, du409]}
        occupe={false}
        avis={null}
        surChoix={vi.fn()}
        surReporter={vi.fn()}
      />,
    );
    expect(screen.getByText(T.derniereLocale(3))).toBeTruthy();
    cleanup();
    render(<ModaleConflitsSync entrees={[du409]} occupe={false} avis={null} surChoix={vi.fn()} surReporter={vi.fn()} />);
    expect(screen.queryByText(/modifications hors ligne/)).toBeNull();
  });
});

describe('CartePaquetSync', () => {
  function afficher() {
    const liste = new ListeConflits();
    const surMessage = vi.fn();
    const surDonneesChangees = vi.fn();
    render(<CartePaquetSync utilisateur="admin" surMessage={surMessage} surDonneesChangees={surDonneesChangees} liste={liste} />);
    return { liste, surMessage, surDonneesChangees };
  }

  async function choisir(texte: string) {
    const champ = screen.getByLabelText<HTMLInputElement>(P.importer);
    expect(champ.accept).toBe('application/json');
    // jsdom's File has no text(); the browsers this runs in all have it
    const fichier = Object.assign(new File([texte], 'sync-sdx-1.json', { type: 'application/json' }), {
      text: () => Promise.resolve(texte),
    });
    fireEvent.change(champ, { target: { files: [fichier] } });
    return champ;
  }

  it('imports a chosen package: counts in the message, conflicts into the list, the chooser reset', async () => {
    const locale = await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'ici' }, 'admin');
    const { liste, surMessage, surDonneesChangees } = afficher();
    const paquet = {
      tables: {
        [UE]: [
          { ...locale, intitule_ue: 'ailleurs' },
          { id: 'r2', version_enregistrement: 1 },
        ],
      },
    };
    const champ = await choisir(JSON.stringify(paquet));
    await waitFor(() =>
      expect(surMessage).toHaveBeenCalledWith(
        'Synchronisation : 1 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.',
      ),
    );
    expect(champ.value).toBe('');
    expect(surDonneesChangees).toHaveBeenCalledOnce();
    expect(liste.liste).toMatchObject([{ id: 'r1', source: 'paquet', distant: { intitule_ue: 'ailleurs' } }]);
  });

  it('refuses a file that is not a package', async () => {
    const { liste, surMessage, surDonneesChangees } = afficher();
    await choisir('pas du JSON');
    await waitFor(() => expect(surMessage).toHaveBeenCalledWith(P.invalide));
    expect(liste.liste).toEqual([]);
    expect(surDonneesChangees).not.toHaveBeenCalled();
  });

  it.each<[string, boolean, string]>([
    ['saved', true, 'Paquet de synchronisation exporté (incluant 0 suppression(s)). Fichier « sync.json » téléchargé.'],
    ['not saved', false, 'Échec du téléchargement : refus'],
  ])('exports the package (%s) and reports the file output', async (_cas, ok, message) => {
    await enregistrerFiche(UE, { id: 'r1' }, 'admin');
    sortie.mockResolvedValue({
      ok,
      chemin: '',
      message: ok ? 'Fichier « sync.json » téléchargé.' : 'Échec du téléchargement : refus',
    });
    const { surMessage } = afficher();
    fireEvent.click(screen.getByRole('button', { name: P.exporter }));
    await waitFor(() => expect(surMessage).toHaveBeenCalledWith(message));
    const [nom, type, base64, ouvrir] = sortie.mock.calls[0]!;
    expect([nom, type, ouvrir]).toEqual([expect.stringMatching(/^sync-sdx-\d+\.json$/), 'application/json', false]);
    const texte = new TextDecoder().decode(Uint8Array.from(atob(base64 as string), (c) => c.charCodeAt(0)));
    expect(JSON.parse(texte)).toMatchObject({ tables: { [UE]: [{ id: 'r1' }] } });
  });

  it('reports the resolutions made while it is shown', async () => {
    const locale = await enregistrerFiche(UE, { id: 'r1-long-identifiant', intitule_ue: 'ici' }, 'admin');
    const { liste, surMessage } = afficher();
    liste.ajouter([
      { table: UE, id: locale.id, local: locale, distant: { ...locale, intitule_ue: 'ailleurs' }, source: 'paquet' },
    ]);
    await act(() => liste.resoudrePremiere('local', 'admin'));
    expect(surMessage).toHaveBeenCalledWith('Conflit résolu sur r1-long-id (version locale conservée).');
  });
});
