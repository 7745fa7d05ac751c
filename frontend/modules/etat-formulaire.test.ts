import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import type { Fiche } from '../core/fiches';
import { etatFormulaire, type ActionFormulaire, type EtatFormulaire } from './etat-formulaire';

const ue = moduleParId('module1')!;
const suite = (actions: ActionFormulaire[], depart: EtatFormulaire | null = null) => actions.reduce(etatFormulaire, depart);

describe("l'état du formulaire", () => {
  it('une modification part des valeurs de la fiche et de sa version (1 quand elle est illisible)', () => {
    const fiche = {
      id: 'f1',
      code_ue: 'UE-1',
      montant_attendu: 8500,
      montant_verse: 3000,
      version_enregistrement: 4,
    } as unknown as Fiche;
    const etat = suite([{ type: 'modifier', module: ue, fiche }])!;
    expect(etat).toMatchObject({ idEdition: 'f1', versionBase: 4, modifie: false, question: false });
    expect(etat.valeurs).toMatchObject({ code_ue: 'UE-1', intitule_ue: '', reste_a_payer: 5500 });
    for (const version of ['x', 0, -2, 1.5, undefined, 1e300]) {
      expect(
        suite([{ type: 'modifier', module: ue, fiche: { ...fiche, version_enregistrement: version } as unknown as Fiche }])!
          .versionBase,
      ).toBe(1);
    }
  });

  it.each<[string, ActionFormulaire[], string]>([
    ['pas encore commencée suit la version plus récente', [], 'UE-2'],
    ['commencée reste telle que saisie', [{ type: 'changer', module: ue, cle: 'intitule_ue', valeur: 'à moi' }], 'UE-1'],
    ['en cours d’enregistrement reste telle quelle', [{ type: 'enregistrer' }], 'UE-1'],
  ])('une modification %s quand la fiche est relue', (_cas, avant, code) => {
    const fiche = { id: 'f1', code_ue: 'UE-1', version_enregistrement: 4 } as unknown as Fiche;
    const ouverte = suite([{ type: 'modifier', module: ue, fiche }, ...avant])!;
    const relue = { ...fiche, code_ue: 'UE-2', version_enregistrement: 5 } as unknown as Fiche;
    const apres = etatFormulaire(ouverte, { type: 'actualiser', module: ue, fiches: [relue] })!;
    expect(apres.valeurs.code_ue).toBe(code);
    expect(apres.versionBase).toBe(code === 'UE-2' ? 5 : 4);
    // the same version read again changes nothing (the screen's effect runs at every read)
    expect(etatFormulaire(apres, { type: 'actualiser', module: ue, fiches: [code === 'UE-2' ? relue : fiche] })).toBe(apres);
  });

  it('une saisie recalcule, efface l’erreur de ce champ seulement et marque le formulaire modifié', () => {
    const refuse = suite([
      { type: 'nouveau', module: ue, valeurs: {} },
      { type: 'question', ouverte: true },
      { type: 'refuser', valeurs: {}, erreurs: { montant_attendu: 'a', intitule_ue: 'b' } },
    ])!;
    expect(refuse.question).toBe(false);
    const change = etatFormulaire(refuse, { type: 'changer', module: ue, cle: 'montant_attendu', valeur: 8500 })!;
    expect(change).toMatchObject({ modifie: true, erreurs: { intitule_ue: 'b' } });
    expect(change.valeurs.reste_a_payer).toBe(8500);
    // the reducer is pure: the same action on the same state gives the same state, the old one untouched
    expect(etatFormulaire(refuse, { type: 'changer', module: ue, cle: 'montant_attendu', valeur: 8500 })).toEqual(change);
    expect(refuse.modifie).toBe(false);
  });

  it('un enregistrement en échec rouvre le bouton et ferme la question ; « fermer » oublie tout', () => {
    const enCours = suite([
      { type: 'nouveau', module: ue, valeurs: {} },
      { type: 'question', ouverte: true },
      { type: 'enregistrer' },
    ]);
    expect(enCours).toMatchObject({ enregistrement: true, question: true });
    expect(etatFormulaire(enCours, { type: 'echec' })).toMatchObject({ enregistrement: false, question: false });
    expect(etatFormulaire(enCours, { type: 'fermer' })).toBeNull();
    expect(etatFormulaire(null, { type: 'changer', module: ue, cle: 'x', valeur: 1 })).toBeNull();
  });
});
