// @vitest-environment jsdom
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { lireCalendrier } from '../core/calendrier/lecture';
import { base64EnOctets, textesSortieFichier } from '../documents/sortie-fichier';
import { jourDepuisTexte, type ElementAgenda } from './agenda';
import { exporterCalendrier } from './exporter-calendrier';

// A device well east of UTC: its morning is still the day before in UTC.
const zoneAvant = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'Pacific/Noumea';
});
afterAll(() => {
  process.env.TZ = zoneAvant;
});
afterEach(() => {
  delete window.__velkorHote;
});

const elements: ElementAgenda[] = [
  {
    id: 'f1',
    table: 'planning_devoirs',
    genre: 'devoir',
    jour: jourDepuisTexte('10/09/2026')!,
    horaire: null,
    titre: 'Série n°3',
    ue: 'UE-L2-303',
    lieu: '',
    fait: false,
  },
];

function hote(reponse: () => Promise<string>) {
  const appels: Record<string, unknown>[] = [];
  window.__velkorHote = {
    invoquer: async (_commande, args) => {
      appels.push(args as Record<string, unknown>);
      return reponse();
    },
  };
  return appels;
}

describe('exporterCalendrier', () => {
  it("saves the week's calendar under the device's date, a file the calendar library reads back", async () => {
    const appels = hote(async () => '/home/e/Documents/VELKOR Studelio Pro/calendrier-velkor-2026-09-07.ics');
    const resultat = await exporterCalendrier(elements, {
      joursRappel: 2,
      heureRappel: '07:00',
      maintenant: new Date(2026, 8, 7, 8, 0),
    });
    expect(resultat).toEqual({
      ok: true,
      chemin: '/home/e/Documents/VELKOR Studelio Pro/calendrier-velkor-2026-09-07.ics',
      message: textesSortieFichier.enregistre('/home/e/Documents/VELKOR Studelio Pro/calendrier-velkor-2026-09-07.ics'),
    });
    expect(appels[0]).toMatchObject({ nomFichier: 'calendrier-velkor-2026-09-07.ics', ouvrirApres: false });
    const texte = new TextDecoder().decode(base64EnOctets(appels[0]!.contenuBase64 as string));
    // two days before, at the reminders' hour
    expect(texte).toContain('TRIGGER:-P1DT17H\r\n');
    // the UTC instant of the export, a day earlier than the device's date
    expect(texte).toContain('DTSTAMP:20260906T210000Z\r\n');
    expect(lireCalendrier(texte)).toMatchObject({
      ok: true,
      evenements: [{ uid: 'planning_devoirs-f1@velkor-studelio', resume: 'Devoir — UE-L2-303 — Série n°3', date: '10/09/2026' }],
    });
  });

  it("tells the host's refusal", async () => {
    hote(() => Promise.reject(new Error('Disque plein')));
    expect(await exporterCalendrier(elements, { joursRappel: null })).toEqual({
      ok: false,
      chemin: '',
      message: textesSortieFichier.echecHote('Disque plein'),
    });
  });
});
