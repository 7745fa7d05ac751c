import { afterEach, describe, expect, it } from 'vitest';
import { ErreurHote, hoteDisponible, invoquer } from './hote';

const global = globalThis as { window?: object };

describe('accès au pont hôte', () => {
  afterEach(() => {
    delete global.window;
  });

  it("sans pont (navigateur d'un collaborateur), aucune commande n'est disponible", async () => {
    global.window = {};
    expect(hoteDisponible()).toBe(false);
    await expect(invoquer('ouvrir_url_externe', { url: 'https://wa.me/' })).rejects.toBeInstanceOf(ErreurHote);
  });

  it('transmet la commande et ses arguments, et rend le résultat du pont', async () => {
    const appels: unknown[] = [];
    global.window = {
      __velkorHote: {
        invoquer: async (commande: string, args: object) => {
          appels.push([commande, args]);
          return '/docs/VELKOR/a.pdf';
        },
      },
    };
    expect(hoteDisponible()).toBe(true);
    const args = { dossierApp: 'VELKOR', nomFichier: 'a.pdf', contenuBase64: 'SGk=', ouvrirApres: false };
    await expect(invoquer('enregistrer_fichier_local', args)).resolves.toBe('/docs/VELKOR/a.pdf');
    expect(appels).toEqual([['enregistrer_fichier_local', args]]);
  });

  it("un refus de l'hôte devient une ErreurHote portant le texte de l'hôte", async () => {
    global.window = {
      __velkorHote: { invoquer: async () => Promise.reject(new Error('Caractère base64 invalide')) },
    };
    const echec = invoquer('enregistrer_fichier_local', {
      dossierApp: '',
      nomFichier: '',
      contenuBase64: '-',
      ouvrirApres: false,
    });
    await expect(echec).rejects.toMatchObject({
      name: 'ErreurHote',
      commande: 'enregistrer_fichier_local',
      message: 'Caractère base64 invalide',
    });
  });
});
