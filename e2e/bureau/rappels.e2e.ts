// The daily reminder in the real desktop window, on a session bus of the test's own where
// the test plays the desktop's notification service (GLib's freedesktop backend, forced:
// a desktop running an org.gtk.Notifications server would otherwise be reached first). A
// homework due tomorrow is written into the window's database, the reminder's hour is set
// in the settings card to one already passed, and the notification arrives with its title
// and body. A restart on the same profile the same day announces only what is new (an
// exam written meanwhile), never the homework again. A click on that notification (the
// service's ActionInvoked) brings the window to the week screen.

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { textesVerrou } from '../../frontend/comptes/textes';
import { NOM_BASE } from '../../frontend/core/base';
import { textesRappelsParametres as T } from '../../frontend/semaine/CarteRappels';
import { reglesWcag } from '../outils/accessibilite';
import { ApplicationBureau, nouveauxDossiers } from '../outils/bureau';
import { demarrerBusSession, ServiceNotifications, type BusSession } from '../outils/service-notifications';

const PIN = '864209';
const ENTREE = '\uE007';
const sourceAxe = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** Writes a record into a module store of the window's database; `ecart` days from today gives its date. */
function ecrireFicheDansPage({
  base,
  table,
  cleDate,
  ecart,
  valeurs,
}: {
  base: string;
  table: string;
  cleDate: string;
  ecart: number;
  valeurs: Record<string, unknown>;
}): Promise<void> {
  const jour = new Date();
  jour.setDate(jour.getDate() + ecart);
  const deux = (n: number) => String(n).padStart(2, '0');
  const maintenant = new Date().toISOString();
  const fiche = {
    ...valeurs,
    [cleDate]: `${deux(jour.getDate())}/${deux(jour.getMonth() + 1)}/${jour.getFullYear()}`,
    op_uuid: crypto.randomUUID(),
    version_enregistrement: 1,
    cree_le: maintenant,
    modifie_le: maintenant,
    est_exemple: false,
    est_formation: false,
  };
  return new Promise((fin, echec) => {
    const ouverture = indexedDB.open(base);
    ouverture.onerror = () => echec(ouverture.error ?? new Error('IndexedDB'));
    ouverture.onsuccess = () => {
      const db = ouverture.result;
      const tx = db.transaction(table, 'readwrite');
      tx.objectStore(table).put(fiche);
      tx.oncomplete = () => {
        db.close();
        fin();
      };
      tx.onerror = () => echec(tx.error ?? new Error('IndexedDB'));
    };
  });
}

const devoirDeDemain = {
  base: NOM_BASE,
  table: 'planning_devoirs',
  cleDate: 'date_echeance',
  ecart: 1,
  valeurs: {
    id: 'essai-rappel-devoir',
    code_seance: 'PLA-RAPPEL',
    code_ue: 'CHI101',
    type_activite: 'Devoir sur table (DST)',
    sujet_travail: 'Exposé de chimie',
    salle_amphi: 'B12',
    heures_prevues: 2,
    statut: 'À faire',
  },
};

const examenDuJour = {
  base: NOM_BASE,
  table: 'examens_notes',
  cleDate: 'date_examen',
  ecart: 0,
  valeurs: {
    id: 'essai-rappel-examen',
    code_examen: 'EXA-RAPPEL',
    code_ue: 'CHI101',
    session_examen: 'Session normale',
    salle_convocation: 'Amphi A',
  },
};

/** axe's A/AA violations inside the reminders card, in both themes, as "theme — rule : targets". */
async function violationsCarte(application: ApplicationBureau): Promise<string[]> {
  // run by the driver as a script of its own: the page's Content-Security-Policy does not apply
  await application.session.executer(`if (!('axe' in window)) {\n${sourceAxe}\n}\nreturn true;`);
  const constats: string[] = [];
  for (const theme of ['sombre', 'clair']) {
    await application.session.executer('document.documentElement.dataset.theme = arguments[0]', theme);
    const violations = await application.session.executerFonction(async (regles) => {
      const axe = (window as unknown as { axe: typeof import('axe-core') }).axe;
      const { violations } = await axe.run(
        { include: [['#parametres-rappels']] },
        { runOnly: { type: 'tag', values: regles }, resultTypes: ['violations'] },
      );
      return violations.map((v) => `${v.id} : ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    }, reglesWcag);
    constats.push(...violations.map((v) => `${theme} — ${v}`));
  }
  return constats;
}

describe('les rappels quotidiens dans la fenêtre de bureau', () => {
  let bus: BusSession;
  let service: ServiceNotifications;
  const environnement = { ...process.env };

  beforeEach(async () => {
    bus = await demarrerBusSession();
    service = await ServiceNotifications.demarrer(bus.adresse).catch(async (erreur: unknown) => {
      await bus.arreter();
      throw erreur;
    });
    // inherited by the driver, and by the window it starts
    process.env.DBUS_SESSION_BUS_ADDRESS = bus.adresse;
    process.env.GNOTIFICATION_BACKEND = 'freedesktop';
  });
  afterEach(async () => {
    process.env.DBUS_SESSION_BUS_ADDRESS = environnement.DBUS_SESSION_BUS_ADDRESS;
    process.env.GNOTIFICATION_BACKEND = environnement.GNOTIFICATION_BACKEND;
    for (const cle of ['DBUS_SESSION_BUS_ADDRESS', 'GNOTIFICATION_BACKEND'])
      if (environnement[cle] === undefined) delete process.env[cle];
    service.fermer();
    await bus.arreter();
  });

  it(
    'un devoir de demain est rappelé une fois ; un redémarrage ne rappelle que le nouveau ; un clic ouvre la semaine',
    { timeout: 240_000 },
    async () => {
      const dossiers = nouveauxDossiers();
      const premiere = await ApplicationBureau.demarrer(dossiers);
      try {
        await premiere.creerProprietaire(PIN);
        await premiere.session.executerFonction(ecrireFicheDansPage, devoirDeDemain);

        // the card, at a phone's width too: labelled fields, a switch a finger reaches, no axe violation
        await premiere.ouvrirParametres();
        await premiere.attendreValeur(
          `return document.querySelector('#parametres-rappels h2')?.textContent === ${JSON.stringify(T.titre)}`,
        );
        expect(await violationsCarte(premiere)).toEqual([]);
        await premiere.session.commande('POST', '/window/rect', { width: 360, height: 740 });
        await premiere.attendreValeur('return innerWidth <= 360');
        const hauteurs = await premiere.session.executer<Record<string, number>>(
          `const carte = document.querySelector('#parametres-rappels');
           const hauteur = (e) => Math.round(e.getBoundingClientRect().height);
           return { interrupteur: hauteur(carte.querySelector('input[role="switch"]').labels[0]),
                    jours: hauteur(carte.querySelector('select')), heure: hauteur(carte.querySelector('input[type="text"]')),
                    champ: parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--velkor-field-height')) };`,
        );
        expect(hauteurs.interrupteur).toBeGreaterThanOrEqual(44);
        // fields keep the application's field height (the student may raise it)
        expect([hauteurs.jours, hauteurs.heure]).toEqual([hauteurs.champ, hauteurs.champ]);
        expect(await violationsCarte(premiere)).toEqual([]);
        await premiere.session.commande('POST', '/window/rect', { width: 1200, height: 800 });

        // an hour already passed: the reminders look again at once
        await premiere.saisirDansChamp(T.heure, '00:00');
        const heure = await premiere.session.element(
          'return [...document.querySelectorAll("label")].find((l) => l.textContent === arguments[0]).control',
          T.heure,
        );
        await premiere.session.appuyer(heure, ENTREE);
        const notification = await service.attendreNotification(1);
        expect(notification).toMatchObject({
          titre: 'Rappel : 1 échéance',
          texte: 'Devoir : Exposé de chimie (CHI101) — demain',
          actions: ['default', ''],
          indications: { 'desktop-entry': 'com.velkor.studelio' },
        });
        // written while this run has already looked at its day: announced at the next start
        await premiere.session.executerFonction(ecrireFicheDansPage, examenDuJour);
      } finally {
        await premiere.fermer();
      }

      const seconde = await ApplicationBureau.demarrer(dossiers);
      try {
        await seconde.saisirDansChamp(textesVerrou.pin, PIN);
        await seconde.cliquerBouton(textesVerrou.deverrouiller);
        const nouvelle = await service.attendreNotification(2);
        expect(nouvelle).toMatchObject({
          titre: 'Rappel : 1 échéance',
          texte: "Examen : Session normale (CHI101) — aujourd'hui",
        });
        // nothing else comes: the homework was announced today already
        await new Promise((fin) => setTimeout(fin, 3000));
        expect(service.recues).toHaveLength(2);

        // a click on it: the window shows the week
        expect(await seconde.session.executer('return document.querySelector("[data-ecran]")?.dataset.ecran')).toBe('accueil');
        service.invoquerAction(nouvelle.id);
        await seconde.attendreValeur('return document.querySelector("[data-ecran]")?.dataset.ecran === "semaine"');
      } finally {
        await seconde.fermer();
      }
    },
  );
});
