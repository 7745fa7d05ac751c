import { describe, expect, it } from 'vitest';
import { moduleParId } from './catalogue';
import { valeurColonne } from './catalogue/presentation';
import { lireHeure, lireHoraire, MESSAGES_HEURE, verifierPaireHeures } from './heures';

describe('lireHeure', () => {
  it.each([
    ['14:30', '14:30'],
    [' 8h30 ', '08:30'],
    ['14h', '14:00'],
    ['9:05', '09:05'],
    ['1430', '14:30'],
    ['930', '09:30'],
    ['00:00', '00:00'],
    ['23:59', '23:59'],
  ])('reads %j as %s', (texte, attendu) => {
    expect(lireHeure(texte)).toMatchObject({ valide: true, texte: attendu });
  });

  it.each(['24:00', '12:60', '12:5', 'midi', '', '14-30', '123456', 14])('refuses %j with the format message', (texte) => {
    expect(lireHeure(texte)).toEqual({ valide: false, erreur: MESSAGES_HEURE.format });
  });
});

describe('verifierPaireHeures', () => {
  it.each([
    ['08:00', '10:00', {}],
    ['', '', {}],
    ['08:00', '', {}],
    ['10:00', '10:00', { fin: MESSAGES_HEURE.finAvantDebut }],
    ['10:00', '09:30', { fin: MESSAGES_HEURE.finAvantDebut }],
    ['', '10:00', { debut: MESSAGES_HEURE.debutManquant }],
    ['25:00', '10:00', { debut: MESSAGES_HEURE.format }],
  ])('%j – %j', (debut, fin, attendu) => {
    expect(verifierPaireHeures(debut, fin)).toEqual(attendu);
  });
});

describe('a record from elsewhere with odd times', () => {
  const planning = moduleParId('module2')!;
  const salle = planning.champs.find((c) => c.cle === 'salle_amphi');

  it('keeps the start when the end is not after it, and has no range without a start', () => {
    expect(lireHoraire('10:00', '09:00')).toEqual({ debut: 600, fin: null });
    expect(lireHoraire({}, '09:00')).toBeNull();
  });

  it.each([
    [{ salle_amphi: 'Amphi B', heure_debut: '08:00', heure_fin: '10:00' }, 'Amphi B · 08:00–10:00'],
    [{ salle_amphi: 'Amphi B', heure_debut: '08:00', heure_fin: '07:00' }, 'Amphi B · 08:00'],
    [{ salle_amphi: '', heure_debut: '08:00' }, '08:00'],
    [{ salle_amphi: 'Amphi B', heure_debut: 'matin' }, 'Amphi B'],
  ])('the room column shows the range: %j', (fiche, attendu) => {
    expect(valeurColonne(planning, salle, fiche, 'FCFA')).toBe(attendu);
  });
});
