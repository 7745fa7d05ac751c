// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CLE_STRUCTURE, STORE_PARAMETRES } from '../core/base';
import { enregistrerFiche } from '../core/fiches';
import { baseNeuve, contenuStore } from '../core/outils-test';
import { chiffrerSauvegarde, dechiffrerSauvegarde } from '../core/sauvegarde';
import { STRUCTURE_PAR_DEFAUT, structureSurDefauts, type Structure } from '../core/structure';
import { textesSortieFichier } from '../documents/sortie-fichier';
import { PileCouches } from '../ui/couches';
import { FournisseurCouches } from '../ui/PileRetour';
import { DialogueSauvegarde, textesDialogueSauvegarde as T, type ProprietesDialogueSauvegarde } from './DialogueSauvegarde';

const PEU = 1000; // derivation rounds of the tests' files, for speed
const PHRASE = 'phrase-bonne';

// the settings as the screen holds them, with an edit not saved yet
const structure: Structure = { ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'Université (non enregistré)' };

beforeEach(baseNeuve);
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  delete window.__velkorHote;
});

function ouvrir(props: Partial<ProprietesDialogueSauvegarde> = {}) {
  const surFermer = vi.fn();
  const surTermine = vi.fn();
  const pile = new PileCouches();
  render(
    <FournisseurCouches pile={pile}>
      <DialogueSauvegarde
        mode="export"
        structure={structure}
        identifiant="admin"
        surFermer={surFermer}
        surTermine={surTermine}
        iterations={PEU}
        {...props}
      />
    </FournisseurCouches>,
  );
  return { surFermer, surTermine, pile };
}

const champ = () => screen.getByLabelText(T.phrase);
const bouton = (nom: string) => screen.getByRole('button', { name: nom });
const erreur = () => screen.getByRole('alert').textContent;
const statut = () => screen.getByRole('status').textContent;

function saisir(phrase: string) {
  fireEvent.change(champ(), { target: { value: phrase } });
}

/** Types the passphrase, submits, and waits for the work to end. */
async function soumettre(phrase: string, nomBouton: string) {
  saisir(phrase);
  await act(async () => {
    fireEvent.click(bouton(nomBouton));
  });
  await vi.waitFor(() => expect(screen.queryByRole('dialog')?.getAttribute('aria-busy')).not.toBe('true'), { timeout: 5000 });
}

/**
 * A host bridge as the desktop window has, answering the save with a path or a refusal.
 * Like the window's bridge, it reads a text still being written to its end before the
 * command goes, and sends nothing when that text fails; it returns the commands sent.
 */
function hote(reponse: () => Promise<unknown>) {
  const envoyees: [string, Record<string, unknown>][] = [];
  const invoquer = vi.fn(async (commande: string, args: object) => {
    const entieres: Record<string, unknown> = {};
    for (const [nom, valeur] of Object.entries(args)) {
      if (typeof valeur !== 'object' || valeur === null || !(Symbol.asyncIterator in valeur)) entieres[nom] = valeur;
      else {
        let texte = '';
        const ascii = new TextDecoder();
        for await (const partie of valeur as AsyncIterable<string | Uint8Array>)
          texte += typeof partie === 'string' ? partie : ascii.decode(partie);
        entieres[nom] = texte;
      }
    }
    envoyees.push([commande, entieres]);
    return reponse();
  });
  window.__velkorHote = { invoquer };
  return envoyees;
}

async function fichierDe(contenu: unknown, phrase = PHRASE) {
  return JSON.stringify(await chiffrerSauvegarde(contenu, phrase, PEU), null, 2);
}

describe('the texts', () => {
  it.each([
    ['export', T.titreExport, T.chiffrer],
    ['import', T.titreImport, T.dechiffrer],
  ] as const)('%s: title, explanation, masked field, buttons', (mode, titre, action) => {
    ouvrir({ mode, texteFichier: '{}' });
    const dialogue = screen.getByRole('dialog', { name: titre });
    expect(dialogue.textContent).toContain(
      'Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase secrète.',
    );
    expect(champ()).toMatchObject({ type: 'password', placeholder: '6 caractères minimum' });
    expect(screen.getByText('Phrase secrète *').tagName).toBe('LABEL');
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Annuler', action]);
    expect(document.activeElement).toBe(champ());
  });

  it('says that backups need a secure context where Web Crypto is absent, and offers no field', () => {
    vi.stubGlobal('crypto', { getRandomValues: (t: Uint8Array) => t });
    const { surFermer } = ouvrir();
    expect(screen.getByRole('dialog').textContent).toContain(T.indisponible);
    expect(screen.queryByLabelText(T.phrase)).toBeNull();
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Annuler']);
    fireEvent.click(bouton(T.annuler));
    expect(surFermer).toHaveBeenCalledOnce();
  });
});

describe('the passphrase', () => {
  it.each([
    ['export', T.chiffrer],
    ['import', T.dechiffrer],
  ] as const)(
    '%s: fewer than 6 characters are refused before any derivation; typing clears the message',
    async (mode, action) => {
      const texteFichier = await fichierDe({});
      const deriveKey = vi.spyOn(globalThis.crypto.subtle, 'deriveKey');
      const { surTermine, surFermer } = ouvrir({ mode, texteFichier });
      await soumettre('ab😀cd', action);
      expect(erreur()).toBe('La phrase secrète doit contenir au moins 6 caractères.');
      expect(deriveKey).not.toHaveBeenCalled();
      expect(surTermine).not.toHaveBeenCalled();
      expect(surFermer).not.toHaveBeenCalled();
      saisir('ab😀cde');
      expect(erreur()).toBe('');
    },
  );
});

describe('export', () => {
  it('saves the encrypted file of the settings as held and the records, then reports and closes', async () => {
    await enregistrerFiche('unites_enseignement', { id: 'u-1', code_ue: 'UE-1' }, 'admin');
    const envoyees = hote(async () => '/home/etudiant/Documents/VELKOR Studelio Pro/sdx-sauvegarde-1.velkor.json');
    const { surTermine, surFermer } = ouvrir();
    await soumettre(PHRASE, T.chiffrer);

    expect(surTermine).toHaveBeenCalledWith({
      message:
        'Sauvegarde chiffrée AES-256-GCM créée. ' +
        textesSortieFichier.enregistre('/home/etudiant/Documents/VELKOR Studelio Pro/sdx-sauvegarde-1.velkor.json'),
    });
    expect(surFermer).toHaveBeenCalledOnce();
    expect(surTermine.mock.invocationCallOrder[0]).toBeLessThan(surFermer.mock.invocationCallOrder[0]!);

    expect(envoyees).toHaveLength(1);
    const [commande, args] = envoyees[0]!;
    expect(commande).toBe('enregistrer_fichier_local');
    const { nomFichier, contenuBase64, ouvrirApres } = args as {
      nomFichier: string;
      contenuBase64: string;
      ouvrirApres: boolean;
    };
    expect(nomFichier).toMatch(/^sdx-sauvegarde-\d+\.velkor\.json$/);
    expect(ouvrirApres).toBe(false);
    const contenu = (await dechiffrerSauvegarde(JSON.parse(atob(contenuBase64)), PHRASE)) as Record<string, unknown>;
    expect(contenu.structure).toEqual(structure);
    expect(contenu.unites_enseignement).toEqual([expect.objectContaining({ id: 'u-1', code_ue: 'UE-1' })]);
  });

  it('saves no file when its owner closes it while the file is being written', async () => {
    const envoyees = hote(async () => '/chemin');
    const { surTermine } = ouvrir();
    saisir(PHRASE);
    // the request goes, then the dialog is gone before the worker's first part
    fireEvent.click(bouton(T.chiffrer));
    cleanup();
    await new Promise((fin) => setTimeout(fin, 500));
    expect(envoyees).toEqual([]);
    expect(surTermine).not.toHaveBeenCalled();
  });

  it("closes with the save's own message alone when the save fails", async () => {
    hote(() => Promise.reject(new Error('Disque plein')));
    const { surTermine, surFermer } = ouvrir();
    await soumettre(PHRASE, T.chiffrer);
    expect(surTermine).toHaveBeenCalledWith({ message: textesSortieFichier.echecHote('Disque plein') });
    expect(surFermer).toHaveBeenCalledOnce();
  });

  it.each([
    ['its text', new Error('Opération refusée par le navigateur.'), 'Opération refusée par le navigateur.'],
    ['"Échec de la sauvegarde." when it has none', new Error(''), 'Échec de la sauvegarde.'],
  ])('stays open on a failure before the file is handed over, with %s', async (_cas, panne, attendu) => {
    vi.spyOn(globalThis.crypto.subtle, 'encrypt').mockRejectedValue(panne);
    const envoyees = hote(async () => '/chemin');
    const { surTermine, surFermer } = ouvrir();
    await soumettre(PHRASE, T.chiffrer);
    expect(erreur()).toBe(attendu);
    expect(envoyees).toEqual([]);
    expect(surTermine).not.toHaveBeenCalled();
    expect(surFermer).not.toHaveBeenCalled();
    expect(bouton(T.chiffrer)).not.toHaveProperty('disabled', true);
  });
});

describe('import', () => {
  const sauvegardee = {
    application: 'com.velkor.studelio',
    exporte_le: '2026-03-01T10:00:00.000Z',
    structure: { nomOrganisme: 'Université restaurée', devise: 'XAF' },
    unites_enseignement: [{ id: 'r-1', code_ue: 'UE-R' }],
    budget_etudiant: [{ id: 'r-2' }, { id: 'r-3' }],
  };

  it('restores, gives the settings over the defaults and the counts, then closes', async () => {
    const { surTermine, surFermer } = ouvrir({ mode: 'import', texteFichier: await fichierDe(sauvegardee) });
    await soumettre(PHRASE, T.dechiffrer);
    expect(surTermine).toHaveBeenCalledWith({
      message: 'Sauvegarde restaurée : 2 module(s), 3 fiche(s).',
      structure: structureSurDefauts(sauvegardee.structure),
    });
    expect(surFermer).toHaveBeenCalledOnce();
    expect(await contenuStore('budget_etudiant')).toEqual(sauvegardee.budget_etudiant);
  });

  it('gives no settings back when the backup held none', async () => {
    const { structure: _structure, ...sansStructure } = sauvegardee;
    const { surTermine } = ouvrir({ mode: 'import', texteFichier: await fichierDe(sansStructure) });
    await soumettre(PHRASE, T.dechiffrer);
    expect(surTermine).toHaveBeenCalledWith({ message: 'Sauvegarde restaurée : 2 module(s), 3 fiche(s).' });
  });

  it.each<[string, () => Promise<string | undefined>, string]>([
    ['a wrong passphrase', () => fichierDe(sauvegardee), 'phrase-fausse'],
    ['a file that is not JSON', async () => 'pas une sauvegarde', PHRASE],
    ['a truncated file', async () => (await fichierDe(sauvegardee)).slice(0, 200), PHRASE],
    ['no file at all', async () => undefined, PHRASE],
  ])('stays open with the field on %s, changing nothing', async (_cas, fichier, phrase) => {
    await enregistrerFiche('budget_etudiant', { id: 'local' }, 'admin');
    const avant = await contenuStore('budget_etudiant');
    const { surTermine, surFermer } = ouvrir({ mode: 'import', texteFichier: await fichier() });
    await soumettre(phrase, T.dechiffrer);
    expect(erreur()).toBe('Phrase secrète incorrecte ou fichier de sauvegarde invalide.');
    expect(champ()).toHaveProperty('value', phrase);
    expect(champ()).toHaveProperty('disabled', false);
    expect(surTermine).not.toHaveBeenCalled();
    expect(surFermer).not.toHaveBeenCalled();
    expect(await contenuStore('budget_etudiant')).toEqual(avant);
  });

  it('says that the restore itself failed, and changed nothing, once the passphrase was right', async () => {
    await enregistrerFiche('budget_etudiant', { id: 'local' }, 'admin');
    const avant = { budget: await contenuStore('budget_etudiant'), parametres: await contenuStore(STORE_PARAMETRES) };
    const fichier = await fichierDe({ ...sauvegardee, budget_etudiant: [{ id: 'r-2' }, { sans: 'identifiant' }] });
    const { surTermine } = ouvrir({ mode: 'import', texteFichier: fichier });
    await soumettre(PHRASE, T.dechiffrer);
    expect(erreur()).toBe("La restauration a échoué : aucune donnée n'a été modifiée. (une fiche sans identifiant valide)");
    expect(surTermine).not.toHaveBeenCalled();
    expect({ budget: await contenuStore('budget_etudiant'), parametres: await contenuStore(STORE_PARAMETRES) }).toEqual(avant);
    expect(avant.parametres).not.toContainEqual(expect.objectContaining({ cle: CLE_STRUCTURE }));
  });
});

describe('closing', () => {
  it.each([
    ['"Annuler"', () => fireEvent.click(bouton(T.annuler))],
    ['Escape', () => fireEvent.keyDown(document, { key: 'Escape' })],
  ])('%s closes the dialog', (_cas, geste) => {
    const { surFermer, surTermine } = ouvrir();
    geste();
    expect(surFermer).toHaveBeenCalledOnce();
    expect(surTermine).not.toHaveBeenCalled();
  });

  it("a back request closes it: it is the shell's 'sauvegarde' layer", () => {
    const { surFermer, pile } = ouvrir();
    expect(pile.ouverte('sauvegarde')).toBe(true);
    let ferme = false;
    act(() => {
      ferme = pile.retour();
    });
    expect(ferme).toBe(true);
    expect(surFermer).toHaveBeenCalledOnce();
  });

  it('starts the backup worker as it opens, and stops it when closed without use', () => {
    const travailleurs: { arrete: boolean }[] = [];
    vi.stubGlobal(
      'Worker',
      class {
        onerror = null;
        readonly etat = { arrete: false };
        constructor() {
          travailleurs.push(this.etat);
        }
        terminate() {
          this.etat.arrete = true;
        }
      },
    );
    ouvrir();
    expect(travailleurs).toEqual([{ arrete: false }]);
    cleanup();
    expect(travailleurs).toEqual([{ arrete: true }]);
  });

  it('while the key is derived: the step shows, the buttons wait, and neither back nor Escape closes', async () => {
    vi.spyOn(globalThis.crypto.subtle, 'deriveKey').mockReturnValue(new Promise<CryptoKey>(() => undefined));
    const { surFermer, pile } = ouvrir({ iterations: undefined });
    saisir(PHRASE);
    await act(async () => {
      fireEvent.click(bouton(T.chiffrer));
    });
    await vi.waitFor(() => expect(statut()).toBe('Dérivation de la clé (PBKDF2 600 000 itérations)…'), { timeout: 5000 });
    expect(bouton(T.chiffrer)).toHaveProperty('disabled', true);
    expect(bouton(T.annuler)).toHaveProperty('disabled', true);
    expect(champ()).toHaveProperty('disabled', true);
    let ferme = false;
    act(() => {
      ferme = pile.retour();
    });
    fireEvent.keyDown(document, { key: 'Escape' });
    // the back request is taken, so nothing behind the dialog moves either
    expect(ferme).toBe(true);
    expect(surFermer).not.toHaveBeenCalled();
  });
});
