// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { moduleParId } from '../core/catalogue';
import { enregistrerFiche, type Fiche } from '../core/fiches';
import { lireFiches } from '../core/lecture';
import { baseNeuve, contenuStore, ecrireBrut, tombstonesStockes } from '../core/outils-test';
import type { ProprietesEcranModule } from './EcranModule';
import { preparerEcrans, rendreEcran } from './ecran-test';
import type { SourceFiches } from './source';
import { textesFiche, textesFormulaire, textesListe, textesQuestionFormulaire, textesSuppression } from './textes';

const ue = moduleParId('module1')!;
const frais = moduleParId('module4')!;

preparerEcrans(baseNeuve);

const ouvrir = (props: Partial<ProprietesEcranModule> = {}, strict = false) => rendreEcran({ module: ue, ...props }, strict);

const champ = (libelle: string | RegExp) => screen.getByLabelText<HTMLInputElement>(libelle);
const taper = (libelle: string | RegExp, valeur: string) => fireEvent.change(champ(libelle), { target: { value: valeur } });
const bouton = (nom: string | RegExp) => screen.getByRole('button', { name: nom });
const retour = () => act(() => void window.dispatchEvent(new Event('velkor-back-module', { cancelable: true })));

const ueComplete = (code: string, extra: Record<string, unknown> = {}) => ({
  code_ue: code,
  intitule_ue: `Matière ${code}`,
  semestre_niveau: 'Master 1',
  type_cours: 'CM + TD',
  enseignant_amphi: 'Pr. X',
  credits_ects: 6,
  date_debut: '12/10/2026',
  montant_attendu: 8500,
  montant_verse: 3000,
  statut: 'En cours',
  ...extra,
});

describe('le formulaire d’une nouvelle fiche', () => {
  it('part des valeurs par défaut, calcule en direct, enregistre et revient à la liste', async () => {
    const rappels = ouvrir();
    fireEvent.click(await screen.findByRole('button', { name: textesListe.creerPremier }));
    expect(rappels.surSousVue).toHaveBeenLastCalledWith('formulaire', "Nouveau — Unité d'enseignement (UE)");
    expect(champ(/^Code UE/).value).toMatch(/^UNI-\d{4}-\d{4}$/);
    // the keyboard starts on the first field
    expect(document.activeElement).toBe(champ(/^Code UE/));
    expect(champ(/^Niveau \/ Semestre/).value).toBe('Licence 1 — S1');
    expect(champ(/^Reste supports/).value).toBe('0 FCFA');

    taper(/^Intitulé matière/, 'Droit');
    taper(/^Professeur & Amphi/, 'Pr. Y');
    taper(/^Crédits UE/, '6');
    taper(/^Coût polycopiés/, '8500');
    taper(/^Déjà acheté/, '3000');
    expect(champ(/^Reste supports/).value).toBe('5\u00a0500 FCFA');
    expect(rappels.surNonEnregistre).toHaveBeenLastCalledWith(true);

    fireEvent.click(bouton(textesFormulaire.enregistrer));
    await screen.findByText(textesFormulaire.cree);
    // the unsaved state is told from an effect, which may run just after the message shows
    await waitFor(() => expect(rappels.surNonEnregistre).toHaveBeenLastCalledWith(false));
    expect(rappels.surDonneesChangees).toHaveBeenCalled();
    const [fiche] = await lireFiches(ue.table);
    expect(fiche).toMatchObject({
      intitule_ue: 'Droit',
      montant_attendu: 8500,
      montant_verse: 3000,
      reste_a_payer: 5500,
      est_exemple: false,
    });
    expect(await screen.findByText('1 élément')).toBeTruthy();
    expect(localStorage.getItem('velkor-draft-module1-op')).toBeNull();
  });

  it('en mode strict, chaque saisie écrit le brouillon une fois, et jamais à l’ouverture', async () => {
    const ecritures = vi.spyOn(Storage.prototype, 'setItem');
    ouvrir({}, true);
    fireEvent.click(await screen.findByRole('button', { name: textesListe.creerPremier }));
    const brouillons = () => ecritures.mock.calls.filter(([cle]) => cle === 'velkor-draft-module1-op');
    expect(brouillons()).toHaveLength(0);
    taper(/^Intitulé matière/, 'Droit');
    taper(/^Crédits UE/, '6');
    expect(brouillons()).toHaveLength(2);
    expect(JSON.parse(brouillons()[1]![1]) as Record<string, unknown>).toMatchObject({ intitule_ue: 'Droit', credits_ects: 6 });
    ecritures.mockRestore();
  });

  it('montre toutes les erreurs à la fois et n’enregistre rien', async () => {
    ouvrir();
    fireEvent.click(await screen.findByRole('button', { name: textesListe.creerPremier }));
    fireEvent.change(champ(/^Statut UE/), { target: { value: '' } });
    taper(/^Coût polycopiés/, '-5');
    fireEvent.click(bouton(textesFormulaire.enregistrer));
    for (const texte of [
      'Le champ « Intitulé matière » est obligatoire.',
      'Le champ « Statut UE » est obligatoire.',
      'Le champ « Coût polycopiés » ne peut pas être négatif.',
    ]) {
      expect(screen.getByText(texte)).toBeTruthy();
    }
    expect(await lireFiches(ue.table)).toEqual([]);
  });

  it('garde le brouillon en quittant par « Abandonner », ignore un brouillon abîmé', async () => {
    ouvrir();
    fireEvent.click(await screen.findByRole('button', { name: textesListe.creerPremier }));
    taper(/^Intitulé matière/, 'Sujet gardé');
    fireEvent.click(within(screen.getByRole('form')).getByRole('button', { name: textesFormulaire.annuler }));
    expect(screen.getByRole('alertdialog', { name: textesQuestionFormulaire.titre })).toBeTruthy();
    fireEvent.click(bouton(textesQuestionFormulaire.abandonner));
    fireEvent.click(await screen.findByRole('button', { name: textesListe.creerPremier }));
    expect(champ(/^Intitulé matière/).value).toBe('Sujet gardé');
    cleanup();

    localStorage.setItem('velkor-draft-module1-op', '{pas du json');
    ouvrir();
    fireEvent.click(await screen.findByRole('button', { name: textesListe.creerPremier }));
    expect(champ(/^Intitulé matière/).value).toBe('');
    expect(champ(/^Code UE/).value).toMatch(/^UNI-/);
  });

  it('un échec d’écriture laisse le formulaire ouvert avec les valeurs et affiche le message', async () => {
    const source: SourceFiches = {
      charger: async () => ({ fiches: [], references: {} }),
      ecrire: async () => ({ ok: false, conflit: false, message: 'Disque plein.' }),
      supprimer: async () => ({ ok: false }),
    };
    ouvrir({ source });
    fireEvent.click(await screen.findByRole('button', { name: textesListe.creerPremier }));
    for (const [l, v] of [
      [/^Intitulé matière/, 'X'],
      [/^Professeur/, 'P'],
      [/^Crédits UE/, '3'],
      [/^Coût polycopiés/, '10'],
      [/^Déjà acheté/, '0'],
    ] as const)
      taper(l, v);
    fireEvent.click(bouton(textesFormulaire.enregistrer));
    await screen.findByText('Disque plein.');
    expect(champ(/^Intitulé matière/).value).toBe('X');
  });
});

it('une lecture impossible donne un message et une liste vide', async () => {
  const source: SourceFiches = {
    charger: async () => Promise.reject(new Error('base fermée')),
    ecrire: async () => ({ ok: false, conflit: false }),
    supprimer: async () => ({ ok: false }),
  };
  ouvrir({ source });
  await screen.findByText(textesListe.echecLecture);
  expect(screen.getByText(textesListe.aucunElement(ue.nom))).toBeTruthy();
});

describe('la liste', () => {
  async function troisFiches(): Promise<Fiche[]> {
    return [
      await enregistrerFiche(ue.table, ueComplete('UE-A', { statut: 'Validée', observations: 'Révision ÉLECTRIQUE' }), 'admin'),
      await enregistrerFiche(ue.table, ueComplete('UE-B', { statut: 'En cours' }), 'admin'),
      await enregistrerFiche(ue.table, ueComplete('UE-C', { statut: 'Validée' }), 'admin'),
    ];
  }
  const lignes = () =>
    screen
      .getAllByRole('row')
      .filter((r) => r.hasAttribute('data-ligne'))
      .map((r) => within(r).getAllByRole('cell')[1]!.textContent);

  it('recherche, filtre, tri, « Effacer les filtres », et se souvient de l’état au retour', async () => {
    await troisFiches();
    ouvrir();
    await screen.findByText('3 éléments');
    taper("Rechercher dans Unités d'enseignement et cours", 'electrique');
    expect(lignes()).toEqual(['UE-A']);
    taper("Rechercher dans Unités d'enseignement et cours", 'introuvable');
    expect(screen.getByText(textesListe.aucunResultat)).toBeTruthy();
    fireEvent.click(bouton(textesListe.effacerFiltres));
    fireEvent.change(screen.getByLabelText(textesListe.filtrerStatut), { target: { value: 'Validée' } });
    expect(lignes().sort()).toEqual(['UE-A', 'UE-C']);
    fireEvent.click(bouton('Code UE'));
    expect(lignes()).toEqual(['UE-A', 'UE-C']);
    fireEvent.click(bouton('Code UE [A-Z]'));
    expect(lignes()).toEqual(['UE-C', 'UE-A']);
    expect(bouton('Code UE [Z-A]')).toBeTruthy();
    cleanup();

    ouvrir();
    await screen.findByText('2 éléments');
    expect(screen.getByLabelText<HTMLSelectElement>(textesListe.filtrerStatut).value).toBe('Validée');
    expect(lignes()).toEqual(['UE-C', 'UE-A']);
  });

  it('une ligne reprise par une autre fiche après une recherche montre la case et ouvre la fiche de celle-ci', async () => {
    await troisFiches();
    ouvrir();
    await screen.findByText('3 éléments');
    fireEvent.click(bouton('Code UE'));
    expect(lignes()).toEqual(['UE-A', 'UE-B', 'UE-C']);
    fireEvent.click(screen.getByLabelText('Sélectionner UE-A'));
    taper("Rechercher dans Unités d'enseignement et cours", 'UE-C');
    expect(lignes()).toEqual(['UE-C']);
    expect(screen.getByLabelText<HTMLInputElement>('Sélectionner UE-C').checked).toBe(false);
    taper("Rechercher dans Unités d'enseignement et cours", '');
    expect(screen.getByLabelText<HTMLInputElement>('Sélectionner UE-A').checked).toBe(true);
    expect(bouton('Supprimer (1)')).toBeTruthy();
    taper("Rechercher dans Unités d'enseignement et cours", 'UE-C');
    fireEvent.click(bouton(textesListe.ouvrir));
    expect(screen.getByRole('heading', { name: textesFiche.titre(ue.objetCentral, 'UE-C') })).toBeTruthy();
  });

  it('« Supprimer (2) » supprime aussi une fiche sélectionnée puis filtrée, avec deux pierres tombales', async () => {
    const [a, b] = await troisFiches();
    const rappels = ouvrir();
    await screen.findByText('3 éléments');
    fireEvent.click(screen.getByLabelText('Sélectionner UE-A'));
    fireEvent.click(screen.getByLabelText('Sélectionner UE-B'));
    fireEvent.change(screen.getByLabelText(textesListe.filtrerStatut), { target: { value: 'Validée' } });
    fireEvent.click(bouton('Supprimer (2)'));
    const question = screen.getByRole('alertdialog', { name: textesSuppression.titre });
    expect(question.textContent).toContain('2 élément(s) sélectionné(s)');
    fireEvent.click(within(question).getByRole('button', { name: textesSuppression.confirmer }));
    await screen.findByText('2 élément(s) supprimé(s) définitivement.');
    expect((await lireFiches(ue.table)).map((f) => f.code_ue)).toEqual(['UE-C']);
    const marqueurs = (await tombstonesStockes()) as { id: string }[];
    expect(marqueurs.map((x) => x.id).sort()).toEqual([a!.id, b!.id].sort());
    expect(rappels.surDonneesChangees).toHaveBeenCalled();
    expect(screen.queryByRole('button', { name: /^Supprimer \(/ })).toBeNull();
  });

  it('au clavier : Échap annule la question de suppression et rend le focus à son bouton', async () => {
    await troisFiches();
    ouvrir();
    await screen.findByText('3 éléments');
    fireEvent.click(screen.getByLabelText('Sélectionner UE-A'));
    const supprimer = bouton('Supprimer (1)');
    supprimer.focus();
    fireEvent.click(supprimer);
    const question = screen.getByRole('alertdialog', { name: textesSuppression.titre });
    expect(document.activeElement).toBe(within(question).getByRole('heading'));
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(document.activeElement).toBe(supprimer);
    expect(await lireFiches(ue.table)).toHaveLength(3);
  });

  it('une fiche abîmée dont l’id est un nombre part vraiment avec la sélection', async () => {
    await ecrireBrut(ue.table, { ...ueComplete('UE-ABIMEE'), id: 5 });
    await troisFiches();
    ouvrir();
    await screen.findByText('4 éléments');
    fireEvent.click(screen.getByLabelText('Sélectionner UE-ABIMEE'));
    fireEvent.click(screen.getByLabelText('Sélectionner UE-A'));
    fireEvent.click(bouton('Supprimer (2)'));
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: textesSuppression.confirmer }));
    await screen.findByText(textesSuppression.supprimes(2));
    expect((await lireFiches(ue.table)).map((f) => f.code_ue).sort()).toEqual(['UE-B', 'UE-C']);
    expect(lignes().sort()).toEqual(['UE-B', 'UE-C']);
  });

  it('une suppression partielle dit ce qui est parti et ce qui reste, qui reste sélectionné', async () => {
    let fiches = [ueComplete('UE-P', { id: 'p' }), ueComplete('UE-R', { id: 'r' })] as unknown as Fiche[];
    const source: SourceFiches = {
      charger: async () => ({ fiches, references: {} }),
      ecrire: async () => ({ ok: false, conflit: false }),
      supprimer: async () => {
        fiches = fiches.filter((f) => f.id !== 'p');
        return { ok: true, supprimes: ['p'], refuses: ['r'] };
      },
    };
    const rappels = ouvrir({ source });
    await screen.findByText('2 éléments');
    fireEvent.click(screen.getByLabelText(textesListe.toutSelectionner));
    fireEvent.click(bouton('Supprimer (2)'));
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: textesSuppression.confirmer }));
    await screen.findByText(textesSuppression.partielle(1, 1));
    expect(lignes()).toEqual(['UE-R']);
    expect(bouton('Supprimer (1)')).toBeTruthy();
    expect(rappels.surDonneesChangees).toHaveBeenCalled();
  });

  it('« Tout sélectionner » prend exactement les lignes visibles', async () => {
    await troisFiches();
    ouvrir();
    await screen.findByText('3 éléments');
    fireEvent.change(screen.getByLabelText(textesListe.filtrerStatut), { target: { value: 'Validée' } });
    fireEvent.click(screen.getByLabelText(textesListe.toutSelectionner));
    expect(bouton('Supprimer (2)')).toBeTruthy();
    expect(screen.getByLabelText<HTMLInputElement>(textesListe.toutSelectionner).checked).toBe(true);
    fireEvent.click(screen.getByLabelText(textesListe.toutSelectionner));
    expect(screen.queryByRole('button', { name: /^Supprimer \(/ })).toBeNull();
  });

  it('un lecteur ne voit ni « + », ni crayon, ni « Supprimer », et lit « · Lecture seule »', async () => {
    await troisFiches();
    ouvrir({ role: 'lecteur' });
    await screen.findByText('3 éléments · Lecture seule');
    fireEvent.click(screen.getByLabelText('Sélectionner UE-A'));
    expect(screen.queryByRole('button', { name: /^Ajouter / })).toBeNull();
    expect(screen.queryByRole('button', { name: textesListe.modifier })).toBeNull();
    expect(screen.queryByRole('button', { name: /^Supprimer/ })).toBeNull();
    fireEvent.click(screen.getAllByRole('button', { name: textesListe.ouvrir })[0]!);
    expect(screen.getByRole('heading', { name: /^Fiche Unité d'enseignement \(UE\) — / })).toBeTruthy();
    expect(screen.queryByRole('button', { name: /^(Supprimer|Modifier)$/ })).toBeNull();
    expect(bouton('WhatsApp')).toBeTruthy();
  });

  it('une modification monte la version; le retour ferme d’abord la question, puis le formulaire', async () => {
    await troisFiches();
    const rappels = ouvrir();
    await screen.findByText('3 éléments');
    fireEvent.click(screen.getAllByRole('button', { name: textesListe.modifier })[0]!);
    expect(rappels.surSousVue).toHaveBeenLastCalledWith('formulaire', "Modifier — Unité d'enseignement (UE)");
    taper(/^Professeur & Amphi/, 'Pr. Z');
    expect(localStorage.getItem('velkor-draft-module1-op')).toBeNull();
    retour();
    expect(screen.getByRole('alertdialog', { name: textesQuestionFormulaire.titre })).toBeTruthy();
    retour();
    expect(screen.queryByRole('alertdialog')).toBeNull();
    fireEvent.click(bouton(textesFormulaire.mettreAJour));
    await screen.findByText(textesFormulaire.modifie);
    const modifiee = (await contenuStore<Fiche>(ue.table)).find((f) => f.enseignant_amphi === 'Pr. Z');
    expect(modifiee?.version_enregistrement).toBe(2);
    // on the plain list, a back request is left to the shell
    const evenement = new Event('velkor-back-module', { cancelable: true });
    window.dispatchEvent(evenement);
    expect(evenement.defaultPrevented).toBe(false);
  });

  it('une fiche écrite d’ailleurs (un changement tiré d’un collaborateur) redessine la liste, la fiche ouverte et un formulaire pas encore commencé', async () => {
    const [a] = await troisFiches();
    ouvrir();
    await screen.findByText('3 éléments');
    const ecrireAilleurs = (valeurs: Record<string, unknown>) =>
      act(() => enregistrerFiche(ue.table, { id: a!.id, ...valeurs }, 'awa').then(() => undefined));

    await ecrireAilleurs({ intitule_ue: 'Tirée du Wi-Fi' });
    expect(await screen.findByText('Tirée du Wi-Fi')).toBeTruthy();

    const ligne = () => screen.getAllByRole('row').find((r) => r.textContent?.includes('UE-A'))!;
    fireEvent.click(within(ligne()).getByRole('button', { name: textesListe.ouvrir }));
    await screen.findByText(textesFiche.whatsapp);
    await ecrireAilleurs({ intitule_ue: 'Encore changée' });
    expect(await screen.findByText('Encore changée')).toBeTruthy();

    retour();
    await screen.findByText('3 éléments');
    fireEvent.click(within(ligne()).getByRole('button', { name: textesListe.modifier }));
    await ecrireAilleurs({ intitule_ue: 'Pendant le formulaire' });
    await waitFor(() => expect(champ(/^Intitulé/).value).toBe('Pendant le formulaire'), { timeout: 5000 });
    // saved without a change of its own: no conflict, the version after the pulled one
    fireEvent.click(bouton(textesFormulaire.mettreAJour));
    await screen.findByText(textesFormulaire.modifie);
    expect((await contenuStore<Fiche>(ue.table)).find((f) => f.id === a!.id)?.version_enregistrement).toBe(5);
  });

  it('sur téléphone, le module des frais montre « Réf. », « Date », « Montant » et « Total (n) »', async () => {
    Object.defineProperty(window, 'innerWidth', { value: 360, configurable: true });
    const base = {
      date_echeance: '01/01/2027',
      code_ue: 'U',
      categorie_frais: 'Inscription académique',
      designation_frais: 'D',
      service_guichet: 'S',
      montant_verse: 0,
      statut: 'Soldé',
    };
    await enregistrerFiche(frais.table, { ...base, reference_dossier: 'ADM-1', montant_attendu: 35000 }, 'admin');
    await enregistrerFiche(frais.table, { ...base, reference_dossier: 'ADM-2', montant_attendu: 10000 }, 'admin');
    ouvrir({ module: frais });
    await screen.findByText('2 éléments');
    const entetes = screen.getAllByRole('columnheader').map((c) => c.textContent);
    expect(entetes.slice(1, 4)).toEqual(['Réf.', 'Date ▲', 'Montant']);
    const pied = screen.getByRole('rowheader', { name: 'Total (2)' }).closest('tr')!;
    expect(pied.textContent).toContain('45\u00a0000 FCFA');
    fireEvent.click(bouton('Actions pour ADM-1'));
    const feuille = screen.getByRole('dialog', { name: 'ADM-1' });
    fireEvent.click(within(feuille).getByRole('button', { name: textesListe.supprimer }));
    expect(screen.getByRole('alertdialog').textContent).toContain('ADM-1');
  });
});

describe('la fiche et le mode formation', () => {
  it.each([
    ['sans hôte, un nouvel onglet', undefined, true],
    ['avec l’hôte, sa commande de lien externe', vi.fn(async () => null), false],
    ['l’hôte refuse : un nouvel onglet', vi.fn(async () => Promise.reject(new Error('refusé'))), true],
  ])('le récapitulatif WhatsApp part %s', async (_cas, invoquer, onglet) => {
    window.__velkorHote = invoquer ? { invoquer } : undefined;
    const ouvrirOnglet = vi.spyOn(window, 'open').mockImplementation(() => null);
    await enregistrerFiche(ue.table, ueComplete('UE-W', { observations: '' }), 'admin');
    ouvrir();
    fireEvent.click(await screen.findByRole('button', { name: textesListe.ouvrir }));
    fireEvent.click(bouton('WhatsApp'));
    await screen.findByText('WhatsApp ouvert avec le récapitulatif de la fiche.');
    expect(ouvrirOnglet).toHaveBeenCalledTimes(onglet ? 1 : 0);
    if (invoquer) expect(invoquer).toHaveBeenCalledWith('ouvrir_url_externe', { url: expect.any(String) });
    const lien = onglet
      ? (ouvrirOnglet.mock.calls[0]![0] as string)
      : (invoquer!.mock.calls[0] as unknown as [string, { url: string }])[1].url;
    const [debut, texte] = lien.split('?text=');
    expect(debut).toMatch(/^https:\/\/wa\.me\/\d+$/);
    expect(decodeURIComponent(texte!).split('\n').slice(0, 3)).toEqual([
      "*Mon Entreprise — Unité d'enseignement (UE)*",
      '- Code UE : UE-W',
      '- Intitulé matière : Matière UE-W',
    ]);
    expect(decodeURIComponent(texte!)).toContain('- Coût polycopiés : 8\u00a0500 FCFA');
    expect(decodeURIComponent(texte!)).not.toContain('Plan du cours');
    ouvrirOnglet.mockRestore();
    window.__velkorHote = undefined;
  });

  it('une fiche aux valeurs abîmées se lit en texte dans la liste et sur sa fiche', async () => {
    await ecrireBrut(ue.table, {
      ...ueComplete('UE-X'),
      id: 'abimee',
      intitule_ue: { fr: 'Droit' },
      type_cours: ['CM', 'TD'],
      version_enregistrement: 'x',
    });
    ouvrir();
    await screen.findByText('1 élément');
    expect(screen.getByText('{"fr":"Droit"}')).toBeTruthy();
    fireEvent.click(bouton(textesListe.ouvrir));
    expect(screen.getByText(textesFiche.version(null))).toBeTruthy();
    expect(screen.getByText('CM, TD')).toBeTruthy();
    expect(document.body.textContent).not.toMatch(/\[object Object\]|Version x/);
  });

  it('« S’entraîner sur ce formulaire » passe en formation, où seules les fiches de formation et leur brouillon comptent', async () => {
    await enregistrerFiche(ue.table, ueComplete('UE-REELLE'), 'admin');
    await enregistrerFiche(ue.table, ueComplete('UE-FICTIVE'), 'admin', true);
    const rappels = ouvrir();
    await screen.findByText('1 élément');
    fireEvent.click(bouton(/^Ajouter /));
    taper(/^Intitulé matière/, 'Brouillon réel');
    fireEvent.click(bouton(textesFormulaire.entrainer));
    expect(rappels.surFormation).toHaveBeenCalled();
    cleanup();

    ouvrir({ formation: true });
    await screen.findByText('1 élément');
    expect(screen.getByText('UE-FICTIVE')).toBeTruthy();
    fireEvent.click(bouton(/^Ajouter /));
    expect(champ(/^Intitulé matière/).value).toBe('');
    expect(screen.queryByRole('button', { name: textesFormulaire.entrainer })).toBeNull();
    expect((JSON.parse(localStorage.getItem('velkor-draft-module1-op')!) as Record<string, unknown>).intitule_ue).toBe(
      'Brouillon réel',
    );
  });
});
