// The page's side of the backup worker, with a stand-in Worker that runs the worker's own
// code in this thread and passes every message through structured clone, one task each.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { enregistrerFiche } from './fiches';
import { lireToutesFiches } from './lecture';
import { baseNeuve } from './outils-test';
import { chiffrerSauvegarde, dechiffrerSauvegarde, type EnveloppeSauvegarde } from './sauvegarde';
import {
  exporterSauvegarde,
  exporterSauvegardeEnFlux,
  preparerSauvegarde,
  restaurerSauvegarde,
  servirTravailleur,
  type MessageVersTravailleur,
  type ReponseSauvegarde,
} from './sauvegarde-travail';

const PHRASE = 'phrase-longue';
const PEU = 1000;

type Comportement = 'normal' | 'refuse-au-demarrage' | 'arret-en-route' | 'sans-base';

/** Every stand-in started, what the page posted to each, and how many acknowledgements it had by then. */
const demarres: { url: string; recus: MessageVersTravailleur[]; accusesAvant: number[]; arrete: boolean }[] = [];

function installerTravailleur(comportement: Comportement = 'normal') {
  class TravailleurSimule {
    onmessage: ((e: MessageEvent<ReponseSauvegarde>) => void) | null = null;
    onerror: ((e: ErrorEvent) => void) | null = null;
    onmessageerror: (() => void) | null = null;
    private arrete = false;
    private accuses = 0;
    private readonly suivi: (typeof demarres)[number];
    private readonly portee = {
      onmessage: null as ((e: MessageEvent<MessageVersTravailleur>) => void) | null,
      postMessage: (reponse: ReponseSauvegarde) => {
        const copie = structuredClone(reponse);
        setTimeout(() => {
          if (this.arrete) return;
          if (comportement === 'arret-en-route' && copie.genre === 'progression' && copie.progression.etape === 'chiffrement') {
            this.arrete = true;
            this.onerror?.({ message: 'Mémoire épuisée', preventDefault() {} } as ErrorEvent);
            return;
          }
          if (copie.genre === 'recu') this.accuses++;
          this.onmessage?.({ data: copie } as MessageEvent<ReponseSauvegarde>);
        });
      },
    };

    constructor(url: URL) {
      this.suivi = { url: String(url), recus: [], accusesAvant: [], arrete: false };
      demarres.push(this.suivi);
      if (comportement === 'refuse-au-demarrage') {
        setTimeout(() => this.onerror?.({ message: 'Refusé par la politique', preventDefault() {} } as ErrorEvent));
        return;
      }
      // 'sans-base': a worker to which the engine gives no database (or no Web Crypto)
      servirTravailleur(this.portee, comportement === 'sans-base' ? async () => false : undefined);
    }

    postMessage(message: MessageVersTravailleur) {
      const copie = structuredClone(message);
      this.suivi.recus.push(copie);
      this.suivi.accusesAvant.push(this.accuses);
      setTimeout(() => this.portee.onmessage?.({ data: copie } as MessageEvent<MessageVersTravailleur>));
    }

    terminate() {
      this.arrete = true;
      this.suivi.arrete = true;
    }
  }
  vi.stubGlobal('Worker', TravailleurSimule);
}

beforeEach(async () => {
  await baseNeuve();
  demarres.length = 0;
  await enregistrerFiche('unites_enseignement', { id: 'u-1', code_ue: 'UE-1' }, 'admin');
});
afterEach(() => vi.unstubAllGlobals());

describe('the backup worker', () => {
  it('exports: the file comes back in slices that make the whole file', async () => {
    installerTravailleur();
    const fichier = await exporterSauvegarde({ structure: { nomOrganisme: 'U' }, phrase: PHRASE, iterations: PEU });
    expect(demarres).toHaveLength(1);
    expect(demarres[0]!.url).toMatch(/sauvegarde\.worker\.ts$/);
    const texte = Buffer.from(fichier.base64.join(''), 'base64').toString('latin1');
    expect(texte.length).toBe(fichier.octets);
    const contenu = (await dechiffrerSauvegarde(JSON.parse(texte), PHRASE)) as Record<string, unknown>;
    expect(contenu.unites_enseignement).toEqual((await lireToutesFiches()).unites_enseignement);
  });

  it('hands the file on as it is written: its parts come before the export ends, and a failure ends them', async () => {
    installerTravailleur();
    const envoi = exporterSauvegardeEnFlux({ structure: {}, phrase: PHRASE, iterations: PEU });
    let fini = false;
    void envoi.fin.then(() => (fini = true));
    // each part is the base64's ASCII bytes, as the worker wrote them
    const parties: { texte: string; fini: boolean }[] = [];
    for await (const octets of envoi.base64) parties.push({ texte: Buffer.from(octets).toString('latin1'), fini });
    expect(parties.length).toBeGreaterThan(0);
    expect(parties[0]!.fini).toBe(false);
    const texte = Buffer.from(parties.map((p) => p.texte).join(''), 'base64').toString('latin1');
    expect(texte.length).toBe((await envoi.fin).octets);
    expect(envoi.nomFichier).toMatch(/^sdx-sauvegarde-\d+\.velkor\.json$/);
    await expect(dechiffrerSauvegarde(JSON.parse(texte), PHRASE)).resolves.toMatchObject({
      unites_enseignement: [expect.objectContaining({ id: 'u-1' })],
    });

    installerTravailleur('arret-en-route');
    const rate = exporterSauvegardeEnFlux({ structure: {}, phrase: PHRASE, iterations: PEU });
    await expect(
      (async () => {
        for await (const partie of rate.base64) expect(partie).toBe('never a part');
      })(),
    ).rejects.toThrow('Mémoire épuisée');
    await expect(rate.fin).rejects.toThrow('Mémoire épuisée');
  });

  it('restores a long text handed over a slice at a time, each after the last was taken', async () => {
    installerTravailleur();
    // some 600 kB of records: an envelope text of about 5 MB, more than one slice
    const fiches = Array.from({ length: 1500 }, (_, i) => ({ id: `f-${i}`, observations: 'x'.repeat(380) }));
    const enveloppe: EnveloppeSauvegarde = await chiffrerSauvegarde({ budget_etudiant: fiches }, PHRASE, PEU);
    const texte = JSON.stringify(enveloppe, null, 2);
    expect(texte.length).toBeGreaterThan(2 ** 22);

    const resultat = await restaurerSauvegarde({ source: texte, phrase: PHRASE, utilisateur: 'admin' });
    expect(resultat).toEqual({ tablesRestaurees: 1, lignesRestaurees: 1500 });
    expect((await lireToutesFiches()).budget_etudiant).toHaveLength(1500);

    const { recus, accusesAvant } = demarres[0]!;
    expect(accusesAvant).toEqual(recus.map((_, i) => i));
    const morceaux = recus.filter((m) => m.genre === 'morceau-texte');
    expect(morceaux).toHaveLength(Math.ceil(texte.length / 2 ** 22));
    expect(morceaux.map((m) => m.texte).join('')).toBe(texte);
    expect(recus.at(-1)).toEqual({ genre: 'restaurer-texte-envoye', phrase: PHRASE, utilisateur: 'admin' });
  });

  it('does the work in the page when the worker is refused before it says a word', async () => {
    installerTravailleur('refuse-au-demarrage');
    const fichier = await exporterSauvegarde({ structure: {}, phrase: PHRASE, iterations: PEU });
    expect(demarres).toHaveLength(1);
    const contenu = await dechiffrerSauvegarde(
      JSON.parse(Buffer.from(fichier.base64.join(''), 'base64').toString('latin1')),
      PHRASE,
    );
    expect(contenu).toMatchObject({ unites_enseignement: [expect.objectContaining({ id: 'u-1' })] });
  });

  it('fails, without starting over in the page, when the worker stops half-way', async () => {
    installerTravailleur('arret-en-route');
    const suivi = vi.fn();
    await expect(exporterSauvegarde({ structure: {}, phrase: PHRASE, iterations: PEU, suivi })).rejects.toThrow(
      'Mémoire épuisée',
    );
    expect(suivi).toHaveBeenCalledTimes(1); // the derivation's step, then nothing more
  });

  it('uses the worker started ahead when the dialog opened, once, and stops one nobody used', async () => {
    installerTravailleur();
    const liberer = preparerSauvegarde();
    expect(demarres).toHaveLength(1);
    await exporterSauvegarde({ structure: {}, phrase: PHRASE, iterations: PEU });
    expect(demarres).toHaveLength(1);
    expect(demarres[0]!.recus).toEqual([expect.objectContaining({ genre: 'exporter' })]);
    liberer(); // already taken: nothing to stop twice
    // the next request starts its own
    await exporterSauvegarde({ structure: {}, phrase: PHRASE, iterations: PEU });
    expect(demarres).toHaveLength(2);

    const abandonner = preparerSauvegarde();
    expect(demarres).toHaveLength(3);
    abandonner();
    expect(demarres[2]!.arrete).toBe(true);
  });

  it('does the work in the page when the worker started ahead was refused meanwhile', async () => {
    installerTravailleur('refuse-au-demarrage');
    preparerSauvegarde();
    await new Promise((fin) => setTimeout(fin, 10));
    const resultat = await restaurerSauvegarde({
      source: JSON.stringify(await chiffrerSauvegarde({ budget_etudiant: [{ id: 'b' }] }, PHRASE, PEU)),
      phrase: PHRASE,
      utilisateur: 'admin',
    });
    expect(resultat).toEqual({ tablesRestaurees: 1, lignesRestaurees: 1 });
    expect(demarres).toHaveLength(1);
    expect(demarres[0]!.recus).toEqual([]);
  });

  it.each([
    ['an export', () => exporterSauvegarde({ structure: {}, phrase: PHRASE, iterations: PEU })],
    [
      'a restore of a long text',
      async () => {
        const fiches = Array.from({ length: 1500 }, (_, i) => ({ id: `f-${i}`, observations: 'x'.repeat(380) }));
        const texte = JSON.stringify(await chiffrerSauvegarde({ budget_etudiant: fiches }, PHRASE, PEU), null, 2);
        return restaurerSauvegarde({ source: texte, phrase: PHRASE, utilisateur: 'admin' });
      },
    ],
  ])('does %s in the page when the worker cannot reach the database', async (_cas, travail) => {
    installerTravailleur('sans-base');
    const resultat = await travail();
    expect(demarres).toHaveLength(1);
    expect(demarres[0]!.recus.at(-1)?.genre).toMatch(/^(exporter|restaurer-texte-envoye)$/);
    if ('base64' in resultat) {
      const contenu = await dechiffrerSauvegarde(
        JSON.parse(Buffer.from(resultat.base64.join(''), 'base64').toString('latin1')),
        PHRASE,
      );
      expect(contenu).toMatchObject({ unites_enseignement: [expect.objectContaining({ id: 'u-1' })] });
    } else {
      expect(resultat).toEqual({ tablesRestaurees: 1, lignesRestaurees: 1500 });
    }
  });
});
