import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, it } from 'vitest';
import { textesAssistant } from '../../frontend/comptes/textes';
import { identiteApplication } from '../../frontend/core/identite';
import { ApplicationBureau, nouveauxDossiers } from '../outils/bureau';

const executableLivre = fileURLToPath(new URL('../../build/velkor-studelio', import.meta.url));

/** X11 windows of the display whose title is `titre`, with their role and geometry. */
function fenetresX11(titre: string) {
  const ids = spawnSync('xdotool', ['search', '--name', `^${titre}$`], { encoding: 'utf8' })
    .stdout.split('\n')
    .filter(Boolean);
  return ids.map((id) => {
    const proprietes = execFileSync('xprop', ['-id', id, 'WM_NAME', 'WM_WINDOW_ROLE'], { encoding: 'utf8' });
    const geometrie = execFileSync('xdotool', ['getwindowgeometry', '--shell', id], { encoding: 'utf8' });
    const valeur = (nom: string) => Number(new RegExp(`${nom}=(\\d+)`).exec(geometrie)?.[1]);
    return { proprietes, largeur: valeur('WIDTH'), hauteur: valeur('HEIGHT') };
  });
}

describe('la fenêtre de bureau', () => {
  let application: ApplicationBureau | undefined;
  afterEach(async () => {
    await application?.fermer();
    application = undefined;
  });

  it("s'ouvre avec son titre, son libellé, sa taille et la page embarquée", async () => {
    application = await ApplicationBureau.demarrer();
    const titre = await application.attendreValeur<string>(`return document.querySelector('h1')?.textContent`);
    expect(titre).toBe(identiteApplication.nom);
    const session = application.session;
    expect(await session.executer('return location.href')).toBe('velkor://localhost/index.html');
    expect(await session.executer('return document.body.innerText')).toContain(textesAssistant.sousTitre);
    expect(await session.executer('return window.isSecureContext')).toBe(true);
    expect(await session.executer(`return document.querySelector('[data-hote]').dataset.hote`)).toBe('present');

    const [fenetre] = fenetresX11(identiteApplication.nom);
    expect(fenetre?.proprietes).toContain(`WM_NAME(STRING) = "${identiteApplication.nom}"`);
    expect(fenetre?.proprietes).toContain('WM_WINDOW_ROLE(STRING) = "main"');
    expect([fenetre?.largeur, fenetre?.hauteur]).toEqual([1200, 800]);
  });

  it('refuse de rétrécir sous 360 × 560', async () => {
    application = await ApplicationBureau.demarrer();
    const rect = (await application.session.commande('POST', '/window/rect', { width: 200, height: 300 })) as {
      width: number;
      height: number;
    };
    expect(rect.width).toBe(360);
    expect(rect.height).toBe(560);
  });

  it('sert toute adresse interne inconnue avec la page de l’application', async () => {
    application = await ApplicationBureau.demarrer();
    const reponses = await application.session.executerAsync<{ type: string; debut: string }[]>(
      `const fin = arguments[0];
       Promise.all(['/assets/inconnu.js', '/parametres', '/icones/recherche.svg'].map(async (p) => {
         const r = await fetch(p);
         return { type: r.headers.get('content-type'), debut: (await r.text()).slice(0, 15) };
       })).then(fin);`,
    );
    expect(reponses[0]).toEqual({ type: 'text/html; charset=utf-8', debut: '<!doctype html>' });
    expect(reponses[1]).toEqual({ type: 'text/html; charset=utf-8', debut: '<!doctype html>' });
    expect(reponses[2]?.type).toBe('image/svg+xml');
  });
});

describe('le pont de commandes', () => {
  let application: ApplicationBureau | undefined;
  afterEach(async () => {
    await application?.fermer();
    application = undefined;
  });

  it('enregistre un fichier dans les Documents et rend son chemin complet', async () => {
    application = await ApplicationBureau.demarrer();
    const contenu = Buffer.from('%PDF-1.7 relevé de notes').toString('base64');
    const resultat = await application.invoquer('enregistrer_fichier_local', {
      dossierApp: 'VELKOR Studelio Pro',
      nomFichier: 'releve?.pdf',
      contenuBase64: contenu.replace(/(.{8})/g, '$1\n'),
      ouvrirApres: false,
    });
    const attendu = join(application.dossiers.profil, 'Documents', 'VELKOR Studelio Pro', 'releve_.pdf');
    expect(resultat).toEqual({ ok: true, valeur: attendu });
    expect(readFileSync(attendu, 'utf8')).toBe('%PDF-1.7 relevé de notes');
  });

  it('enregistre un fichier de plusieurs mégaoctets, envoyé en morceaux, octet pour octet', async () => {
    application = await ApplicationBureau.demarrer();
    // 5 MB of every byte value: its base64 is several of the bridge's slices long
    const octets = Buffer.alloc(5 * 1024 * 1024);
    for (let i = 0; i < octets.length; i++) octets[i] = (i * 7919) % 256;
    const contenuBase64 = octets.toString('base64');
    const resultat = await application.invoquer('enregistrer_fichier_local', {
      dossierApp: 'VELKOR Studelio Pro',
      nomFichier: 'sauvegarde.velkor.json',
      contenuBase64,
      ouvrirApres: false,
    });
    const attendu = join(application.dossiers.profil, 'Documents', 'VELKOR Studelio Pro', 'sauvegarde.velkor.json');
    expect(resultat).toEqual({ ok: true, valeur: attendu });
    expect(readFileSync(attendu).equals(octets)).toBe(true);
    // the same text given in parts, as a backup hands its file over
    const enParties = await application.invoquer('enregistrer_fichier_local', {
      dossierApp: 'VELKOR Studelio Pro',
      nomFichier: 'parties.json',
      contenuBase64: [contenuBase64.slice(0, 3_000_001), '', contenuBase64.slice(3_000_001)],
      ouvrirApres: false,
    });
    expect(enParties.ok).toBe(true);
    expect(readFileSync(String(enParties.valeur)).equals(octets)).toBe(true);
    // a long argument that is not valid base64 is refused as a short one is
    const refus = await application.invoquer('enregistrer_fichier_local', {
      dossierApp: 'VELKOR Studelio Pro',
      nomFichier: 'abime.json',
      contenuBase64: `${contenuBase64.slice(0, -8)}!!!!====`,
      ouvrirApres: false,
    });
    expect(refus).toEqual({ ok: false, erreur: 'Caractère base64 invalide' });
  });

  it("rend les refus de l'hôte et du pont comme des textes, jamais comme du code", async () => {
    application = await ApplicationBureau.demarrer();
    const cas: [string, object, string][] = [
      ['commande_inconnue', {}, 'Commande hôte inconnue : commande_inconnue'],
      ['enregistrer_fichier_local', { dossierApp: 'x' }, 'Argument manquant : nomFichier'],
      ['ouvrir_url_externe', { url: 42 }, 'Argument invalide : url (texte attendu)'],
      [
        'enregistrer_fichier_local',
        { dossierApp: 'x', nomFichier: 'a.pdf', contenuBase64: 'ab-_', ouvrirApres: false },
        'Caractère base64 invalide',
      ],
    ];
    for (const [commande, args, erreur] of cas) {
      expect(await application.invoquer(commande, args)).toEqual({ ok: false, erreur });
    }
    expect(existsSync(join(application.dossiers.profil, 'Documents', 'x'))).toBe(false);

    // A file name that looks like script comes back as the very same text.
    const piege = `"];window.__pirate=1;//<script>`;
    const r = await application.invoquer('enregistrer_fichier_local', {
      dossierApp: piege,
      nomFichier: 'a.pdf',
      contenuBase64: '',
      ouvrirApres: false,
    });
    expect(r.ok).toBe(true);
    expect(String(r.valeur)).toContain('_window.__pirate_1____script_');
    expect(await application.session.executer('return window.__pirate === undefined')).toBe(true);
  });
});

describe('les données de la page', () => {
  it("survivent à la fermeture et au redémarrage de l'application", async () => {
    const dossiers = nouveauxDossiers();
    const premiere = await ApplicationBureau.demarrer(dossiers);
    const ecriture = await premiere.session.executerAsync<string>(
      `const fin = arguments[0];
       const o = indexedDB.open('velkor-essai-persistance', 1);
       o.onupgradeneeded = () => o.result.createObjectStore('s');
       o.onsuccess = () => {
         const t = o.result.transaction('s', 'readwrite');
         t.objectStore('s').put('note 15,5/20', 'cle');
         t.oncomplete = () => { o.result.close(); fin('ok'); };
         t.onerror = () => fin('échec ' + t.error);
       };
       o.onerror = () => fin('échec ' + o.error);`,
    );
    expect(ecriture).toBe('ok');
    await premiere.fermer();

    const seconde = await ApplicationBureau.demarrer(dossiers);
    try {
      const lu = await seconde.session.executerAsync<string>(
        `const fin = arguments[0];
         const o = indexedDB.open('velkor-essai-persistance', 1);
         o.onsuccess = () => {
           const r = o.result.transaction('s').objectStore('s').get('cle');
           r.onsuccess = () => fin(r.result);
         };
         o.onerror = () => fin('échec ' + o.error);`,
      );
      expect(lu).toBe('note 15,5/20');
    } finally {
      await seconde.fermer();
    }
  });
});

describe('un démarrage impossible', () => {
  it("n'ouvre aucune fenêtre, écrit le message sur la sortie d'erreur et échoue", () => {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const r = spawnSync(executableLivre, [], { env, encoding: 'utf8', timeout: 30_000 });
    expect(r.status).not.toBe(0);
    expect(r.stderr).toMatch(/^Erreur au démarrage de l'application VELKOR : .+/);
    expect(r.stdout).toBe('');
  });
});
