// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  base64EnOctets,
  DELAI_LIBERATION_ADRESSE_MS,
  enregistrerFichier,
  nomDossierApplication,
  texteEnBase64,
  textesSortieFichier,
} from './sortie-fichier';

// jsdom has no object addresses: the test hands them out and keeps what they wrap.
function adressesObjets() {
  const fichiers = new Map<string, Blob>();
  const creer = vi.spyOn(URL, 'createObjectURL').mockImplementation((objet) => {
    const adresse = `blob:velkor/${fichiers.size + 1}`;
    fichiers.set(adresse, objet as Blob);
    return adresse;
  });
  const liberer = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
  return { fichiers, creer, liberer };
}

// jsdom's Blob has no arrayBuffer().
function lireOctets(fichier: Blob): Promise<ArrayBuffer> {
  return new Promise((fin, echec) => {
    const lecteur = new FileReader();
    lecteur.onload = () => fin(lecteur.result as ArrayBuffer);
    lecteur.onerror = () => echec(lecteur.error ?? new Error('lecture impossible'));
    lecteur.readAsArrayBuffer(fichier);
  });
}

/** The links clicked in the page, the click itself kept from navigating. */
function liensCliques() {
  const liens: { href: string; download: string; dansLaPage: boolean }[] = [];
  const ecouteur = (e: MouseEvent) => {
    const lien = e.target as HTMLAnchorElement;
    liens.push({ href: lien.href, download: lien.download, dansLaPage: document.body.contains(lien) });
    e.preventDefault();
  };
  document.addEventListener('click', ecouteur);
  return { liens, arreter: () => document.removeEventListener('click', ecouteur) };
}

describe('enregistrerFichier dans la fenêtre de bureau', () => {
  afterEach(() => {
    delete window.__velkorHote;
    vi.restoreAllMocks();
  });

  it("demande à l'hôte d'écrire le fichier dans le dossier de l'application et rend son chemin", async () => {
    const appels: unknown[] = [];
    window.__velkorHote = {
      invoquer: async (commande, args) => {
        appels.push([commande, args]);
        return '/home/e/Documents/VELKOR Studelio Pro/module1-portrait-1.pdf';
      },
    };
    const resultat = await enregistrerFichier('module1-portrait-1.pdf', 'application/pdf', 'JVBERi0=', true);
    expect(appels).toEqual([
      [
        'enregistrer_fichier_local',
        { dossierApp: 'VELKOR Studelio Pro', nomFichier: 'module1-portrait-1.pdf', contenuBase64: 'JVBERi0=', ouvrirApres: true },
      ],
    ]);
    expect(resultat).toEqual({
      ok: true,
      chemin: '/home/e/Documents/VELKOR Studelio Pro/module1-portrait-1.pdf',
      message: 'Fichier enregistré dans : /home/e/Documents/VELKOR Studelio Pro/module1-portrait-1.pdf',
    });
  });

  it("rend le refus de l'hôte avec son texte, sans télécharger à la place", async () => {
    const { creer } = adressesObjets();
    const { liens, arreter } = liensCliques();
    window.__velkorHote = { invoquer: () => Promise.reject(new Error('Écriture fichier impossible : No space left on device')) };
    const resultat = await enregistrerFichier('a.csv', 'text/csv', texteEnBase64('x'));
    arreter();
    expect(resultat).toEqual({
      ok: false,
      chemin: '',
      message: "Échec d'enregistrement Windows : Écriture fichier impossible : No space left on device",
    });
    expect(creer).not.toHaveBeenCalled();
    expect(liens).toEqual([]);
  });
});

describe('enregistrerFichier dans un navigateur', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("télécharge les octets sous le nom donné et libère l'adresse 1,5 s plus tard", async () => {
    const { fichiers, liberer } = adressesObjets();
    const { liens, arreter } = liensCliques();
    const resultat = await enregistrerFichier(
      'module1-01-12-2026.csv',
      'text/csv;charset=utf-8',
      texteEnBase64('\uFEFFCode UE;Intitulé\r\n'),
    );
    arreter();

    expect(resultat).toEqual({
      ok: true,
      chemin: 'module1-01-12-2026.csv',
      message: 'Fichier « module1-01-12-2026.csv » téléchargé.',
    });
    expect(liens).toEqual([{ href: 'blob:velkor/1', download: 'module1-01-12-2026.csv', dansLaPage: true }]);
    expect(document.querySelectorAll('a')).toHaveLength(0);

    vi.advanceTimersByTime(DELAI_LIBERATION_ADRESSE_MS - 1);
    expect(liberer).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(liberer).toHaveBeenCalledWith('blob:velkor/1');

    vi.useRealTimers(); // jsdom's file reader answers on a timer
    const fichier = fichiers.get('blob:velkor/1')!;
    expect(fichier.type).toBe('text/csv;charset=utf-8');
    expect(new TextDecoder('utf-8', { ignoreBOM: true }).decode(await lireOctets(fichier))).toBe('\uFEFFCode UE;Intitulé\r\n');
  });

  it('un contenu illisible échoue avec le texte de l’erreur, sans rien télécharger ni garder', async () => {
    const { creer } = adressesObjets();
    const resultat = await enregistrerFichier('a.pdf', 'application/pdf', 'ab-_');
    expect(resultat.ok).toBe(false);
    expect(resultat.chemin).toBe('');
    expect(resultat.message).toMatch(/^Échec du téléchargement : .+/);
    expect(creer).not.toHaveBeenCalled();
  });

  it('une adresse déjà créée est libérée quand le téléchargement échoue ensuite', async () => {
    const { liberer } = adressesObjets();
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {
      throw new Error('téléchargements bloqués');
    });
    const resultat = await enregistrerFichier('a.pdf', 'application/pdf', 'JVBERi0=');
    expect(resultat).toEqual({
      ok: false,
      chemin: '',
      message: textesSortieFichier.echecTelechargement('téléchargements bloqués'),
    });
    expect(liberer).toHaveBeenCalledWith('blob:velkor/1');
    expect(document.querySelectorAll('a')).toHaveLength(0);
  });
});

describe('enregistrerFichier dans un navigateur, fichier de plusieurs mégaoctets', () => {
  afterEach(() => vi.restoreAllMocks());

  it('décode le contenu par tranches, espaces et retours à la ligne compris, octet pour octet', async () => {
    const { fichiers } = adressesObjets();
    const { arreter } = liensCliques();
    // 1.5 MB of every byte value; its base64 cut in lines of 76 as mail programs write it,
    // so that the slices' edges fall inside groups of four and between lines
    const octets = new Uint8Array(1_500_000).map((_, i) => (i * 7919) % 256);
    const base64 = Buffer.from(octets).toString('base64');
    const avecLignes = base64.replace(/(.{76})/g, '$1\r\n');
    const resultat = await enregistrerFichier('sauvegarde.json', 'application/json', avecLignes);
    arreter();
    expect(resultat.ok).toBe(true);
    const lus = new Uint8Array(await lireOctets(fichiers.get('blob:velkor/1')!));
    expect(lus.length).toBe(octets.length);
    expect(Buffer.from(lus).equals(Buffer.from(octets))).toBe(true);

    // the same text in uneven parts, as the backup hands its file over
    const parties = [avecLignes.slice(0, 700_001), avecLignes.slice(700_001, 1_300_003), avecLignes.slice(1_300_003)];
    expect((await enregistrerFichier('parties.json', 'application/json', parties)).ok).toBe(true);
    const lusParties = new Uint8Array(await lireOctets(fichiers.get('blob:velkor/2')!));
    expect(Buffer.from(lusParties).equals(Buffer.from(octets))).toBe(true);

    const abime = await enregistrerFichier(
      'b.json',
      'application/json',
      `${base64.slice(0, 1_200_000)}-${base64.slice(1_200_001)}`,
    );
    expect(abime.ok).toBe(false);
    expect(abime.message).toMatch(/^Échec du téléchargement : .+/);
  });
});

describe("nom du dossier de l'application", () => {
  it.each([
    ['VELKOR Studelio Pro', 'VELKOR Studelio Pro'],
    ['  Élève — Ça_va-bien!  ', 'Eleve  Ca_va-bien'],
    ['Næs/..\\Über', 'NsUber'],
    ['«»', 'VELKOR'],
    ['', 'VELKOR'],
  ])('%j donne %j', (nom, attendu) => {
    expect(nomDossierApplication(nom)).toBe(attendu);
  });

  it("vient du nom de l'application", () => {
    expect(nomDossierApplication()).toBe('VELKOR Studelio Pro');
  });
});

describe('base64 des textes', () => {
  it.each([
    ['', ''],
    ['é', 'w6k='],
    ['€ 25 000', '4oKsIDI1IDAwMA=='],
    ['😀', '8J+YgA=='],
  ])('%j passe par ses octets UTF-8', (texte, attendu) => {
    expect(texteEnBase64(texte)).toBe(attendu);
  });

  it('un texte de plusieurs tronçons revient entier', () => {
    const texte = 'Intitulé matière;12,5\r\n'.repeat(10_000);
    const octets = base64EnOctets(texteEnBase64(texte));
    expect(new TextDecoder().decode(octets)).toBe(texte);
  });
});
