// @vitest-environment jsdom
// The settings screen inside a stand-in for the shell that holds the settings and the
// form display values as the shell does, over a fresh database. jsdom draws no image:
// the platform's redrawing of an imported picture is played by a stub that gives the
// file back as it came, or says that it does not decode, and can be held in progress.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { catalogueModules } from '../core/catalogue';
import { OCTETS_MAX_FICHIER_VISUEL } from '../core/visuels';
import { libelleOptionPays, listePays } from '../core/pays';
import { baseNeuve, journalEnOrdre } from '../core/outils-test';
import { lireStructure, STRUCTURE_PAR_DEFAUT, type Structure } from '../core/structure';
import { CLE_ORIENTATIONS } from '../documents/orientation';
import { CLE_AFFICHAGE_LARGE, CLE_AFFICHAGE_TELEPHONE, useAffichageFormulaires } from '../ui/affichage-formulaires';
import type { ProprietesDialogueSauvegarde } from './DialogueSauvegarde';
import { EcranParametres } from './EcranParametres';
import {
  textesAffichage,
  textesEtudiant,
  textesIdentite,
  textesOrientationParametres,
  textesParametres,
  textesRubriques,
  textesVisuels,
} from './textes';

// The settings write can be made to fail on demand.
const panne = vi.hoisted(() => ({
  enregistrement: null as Error | null,
  decodage: true,
  // while set, the redrawing waits for it
  attente: null as Promise<void> | null,
}));
vi.mock('../core/visuels', async (original) => {
  const vrai = await original<typeof import('../core/visuels')>();
  return {
    ...vrai,
    redessinerVisuel: async (fichier: Blob): Promise<import('../core/visuels').ResultatVisuel> => {
      if (fichier.size > vrai.OCTETS_MAX_FICHIER_VISUEL) return { ok: false, raison: 'trop-lourd' };
      await panne.attente;
      if (!panne.decodage) return { ok: false, raison: 'illisible' };
      const adresse = await new Promise<string>((fin) => {
        const lecteur = new FileReader();
        lecteur.onload = () => fin(lecteur.result as string);
        lecteur.readAsDataURL(fichier);
      });
      return { ok: true, adresse };
    },
  };
});
vi.mock('../core/structure', async (original) => {
  const vrai = await original<typeof import('../core/structure')>();
  return {
    ...vrai,
    enregistrerStructure: (...args: Parameters<typeof vrai.enregistrerStructure>) =>
      panne.enregistrement ? Promise.reject(panne.enregistrement) : vrai.enregistrerStructure(...args),
  };
});

// The backup dialog has its own tests: here a stand-in shows what it is opened with and
// lets the test report its end as the real one does (surTermine, then surFermer).
const dialogue = vi.hoisted(() => ({ props: null as ProprietesDialogueSauvegarde | null }));
vi.mock('./DialogueSauvegarde', () => ({
  DialogueSauvegarde: (props: ProprietesDialogueSauvegarde) => {
    dialogue.props = props;
    return <div role="dialog" aria-label={`sauvegarde ${props.mode}`} />;
  },
}));

const PNG_1X1 = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';
const fichierPng = (nom = 'logo.png') => new File([Buffer.from(PNG_1X1, 'base64')], nom, { type: 'image/png' });

beforeEach(async () => {
  await baseNeuve();
  localStorage.clear();
  panne.enregistrement = null;
  panne.decodage = true;
  panne.attente = null;
  dialogue.props = null;
});
afterEach(cleanup);

async function stocker(structure: Structure) {
  const { enregistrerStructure } = await vi.importActual<typeof import('../core/structure')>('../core/structure');
  await enregistrerStructure(structure, 'avant');
}

/** The screen as the shell shows it; `etat.structure` is the settings in memory. */
function rendre({ initiale = STRUCTURE_PAR_DEFAUT, telephone = false } = {}) {
  const etat = { structure: initiale };
  const rappels = { surNonEnregistre: vi.fn(), surDonneesChangees: vi.fn(), surParametresEnregistres: vi.fn() };
  function Shell({ visible }: { visible: boolean }) {
    const [structure, setStructure] = useState(initiale);
    etat.structure = structure;
    const [affichage, changerAffichage] = useAffichageFormulaires('c1', telephone);
    return visible ? (
      <EcranParametres
        structure={structure}
        surStructure={setStructure}
        identifiant="directrice"
        telephone={telephone}
        affichage={affichage}
        surAffichage={changerAffichage}
        {...rappels}
      />
    ) : (
      <h1>Ailleurs</h1>
    );
  }
  const vue = render(<Shell visible />);
  return { etat, rappels, quitter: () => vue.rerender(<Shell visible={false} />) };
}

const champ = (libelle: string) => screen.getByLabelText(libelle, { exact: true });
const message = () => screen.queryByRole('status')?.textContent?.replace(/Fermer$/, '') ?? null;
const attendreMessage = (texte: string) => screen.findByText(texte, { selector: '.velkor-carte-message span' });
// The unsaved state reaches the shell from an effect, which may run just after the
// message shows: what the shell is told is waited for, not read at once.

describe("l'identité de l'entreprise", () => {
  it('change les réglages en mémoire à chaque frappe, ne les stocke qu’avec « Enregistrer l’identité »', async () => {
    const { etat, rappels } = rendre();
    fireEvent.change(champ(textesIdentite.entreprise), { target: { value: 'Lycée Bel-Air' } });
    fireEvent.change(champ(textesIdentite.signataire), { target: { value: 'A. Mbemba' } });
    expect(etat.structure).toMatchObject({ nomOrganisme: 'Lycée Bel-Air', signataireNom: 'A. Mbemba' });
    expect(rappels.surNonEnregistre).toHaveBeenLastCalledWith(true);
    expect((await lireStructure()).nomOrganisme).toBe(STRUCTURE_PAR_DEFAUT.nomOrganisme);

    fireEvent.click(screen.getByRole('button', { name: textesIdentite.enregistrer }));
    await attendreMessage(textesParametres.enregistre);
    expect(await lireStructure()).toEqual(etat.structure);
    await waitFor(() => expect(rappels.surNonEnregistre).toHaveBeenLastCalledWith(false));
    expect(rappels.surParametresEnregistres).toHaveBeenLastCalledWith(etat.structure);
    expect((await journalEnOrdre()).at(-1)).toMatchObject({
      utilisateur: 'directrice',
      action: 'MAJ_PARAMETRES',
      cible: 'structure',
      details: 'Lycée Bel-Air',
    });
  });

  it('enregistre un nom vide : l’étoile n’est pas exigée', async () => {
    const { etat } = rendre();
    fireEvent.change(champ(textesIdentite.entreprise), { target: { value: '' } });
    fireEvent.click(screen.getByRole('button', { name: textesIdentite.enregistrer }));
    await attendreMessage(textesParametres.enregistre);
    expect((await lireStructure()).nomOrganisme).toBe('');
    expect(etat.structure.nomOrganisme).toBe('');
  });

  it('propose les pays dans leur ordre, avec indicatif et devise', () => {
    rendre();
    const options = within(champ(textesIdentite.pays)).getAllByRole('option');
    expect(options.map((o) => o.textContent)).toEqual(listePays.map(libelleOptionPays));
    expect((champ(textesIdentite.pays) as HTMLSelectElement).value).toBe('CG');
  });

  it.each<[string, string, string, string]>([
    ['Cameroun', 'CM', 'FCFA', 'Cameroun\nDevise : FCFA (XAF)'],
    ['la République démocratique du Congo', 'CD', 'CDF', 'République démocratique du Congo\nDevise : CDF (CDF)'],
    ['le Sénégal', 'SN', 'FCFA', 'Sénégal\nDevise : FCFA (XOF)'],
  ])('choisir %s fixe la devise et remplace les mentions écrites à la main', (_pays, code, devise, mentions) => {
    const { etat } = rendre();
    fireEvent.change(champ(textesIdentite.mentions), { target: { value: 'BP 120, Pointe-Noire' } });
    fireEvent.change(champ(textesIdentite.pays), { target: { value: code } });
    expect(etat.structure).toMatchObject({ paysCode: code, devise, mentionsDroite: mentions });
    expect((champ(textesIdentite.mentions) as HTMLTextAreaElement).value).toBe(mentions);
  });

  it('quitté sans enregistrer, remet en mémoire les réglages stockés ; après enregistrement, les garde', async () => {
    const stockes = { ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'Collège Lumière' };
    await stocker(stockes);
    const premier = rendre({ initiale: stockes });
    fireEvent.change(champ(textesIdentite.entreprise), { target: { value: 'Brouillon' } });
    fireEvent.change(champ(textesIdentite.ville), { target: { value: 'Dolisie' } });
    premier.quitter();
    expect(premier.etat.structure).toBe(stockes);
    cleanup();

    const second = rendre({ initiale: stockes });
    fireEvent.change(champ(textesIdentite.ville), { target: { value: 'Dolisie' } });
    fireEvent.click(screen.getByRole('button', { name: textesIdentite.enregistrer }));
    await attendreMessage(textesParametres.enregistre);
    second.quitter();
    expect(second.etat.structure.villeSignature).toBe('Dolisie');
    expect((await lireStructure()).villeSignature).toBe('Dolisie');
  });

  it('un enregistrement refusé le dit et laisse la fiche non enregistrée', async () => {
    const { etat, rappels } = rendre();
    fireEvent.change(champ(textesIdentite.entreprise), { target: { value: 'Institut Nouveau' } });
    panne.enregistrement = new DOMException('Quota dépassé.', 'QuotaExceededError');
    fireEvent.click(screen.getByRole('button', { name: textesIdentite.enregistrer }));
    await attendreMessage('Enregistrement des paramètres impossible : Quota dépassé.');
    expect(rappels.surNonEnregistre).toHaveBeenLastCalledWith(true);
    expect(rappels.surParametresEnregistres).not.toHaveBeenCalled();
    expect((await lireStructure()).nomOrganisme).toBe(STRUCTURE_PAR_DEFAUT.nomOrganisme);
    expect(etat.structure.nomOrganisme).toBe('Institut Nouveau');
  });
});

describe('les visuels A4', () => {
  const lignes = [
    [textesVisuels.importerLogo, textesVisuels.afficherLogo, textesVisuels.apercuLogo, 'logoDataUrl', 'afficherLogo', '80px'],
    [
      textesVisuels.importerSignature,
      textesVisuels.apposerSignature,
      textesVisuels.apercuSignature,
      'signatureDataUrl',
      'apposerSignature',
      '80px',
    ],
    [
      textesVisuels.importerCachet,
      textesVisuels.apposerCachet,
      textesVisuels.apercuCachet,
      'cachetDataUrl',
      'apposerCachet',
      '44px',
    ],
  ] as const;

  it.each(lignes)(
    '« %s » importe une vraie image PNG, l’active, l’enregistre et montre sa vignette',
    async (importer, caseACocher, alt, cle, drapeau, largeur) => {
      const { etat, rappels } = rendre();
      expect(screen.queryByAltText(alt)).toBeNull();
      const choix = champ(importer) as HTMLInputElement;
      expect(choix.accept).toBe('image/png,image/jpeg,image/webp');
      fireEvent.change(choix, { target: { files: [fichierPng()] } });
      expect(choix.value).toBe('');

      await attendreMessage(textesVisuels.importe);
      const vignette = screen.getByAltText<HTMLImageElement>(alt);
      expect(vignette.src).toBe(`data:image/png;base64,${PNG_1X1}`);
      expect(vignette.style.maxWidth).toBe(largeur);
      expect((champ(caseACocher) as HTMLInputElement).checked).toBe(true);
      expect(await lireStructure()).toMatchObject({ [cle]: `data:image/png;base64,${PNG_1X1}`, [drapeau]: true });
      expect(etat.structure).toMatchObject({ [cle]: `data:image/png;base64,${PNG_1X1}`, [drapeau]: true });
      await waitFor(() => expect(rappels.surNonEnregistre).toHaveBeenLastCalledWith(false));
    },
  );

  it.each<[string, () => File]>([
    ['un fichier texte nommé .png', () => new File(['pas une image'], 'faux.png', { type: 'image/png' })],
    ['un GIF', () => new File([Buffer.from('R0lGODlhAQABAAAAACw=', 'base64')], 'a.gif', { type: 'image/gif' })],
    [
      'un PNG qui ne se décode pas',
      () => {
        panne.decodage = false;
        return fichierPng('abime.png');
      },
    ],
    [
      'une image que la base refuse de garder',
      () => {
        panne.enregistrement = new Error('disque plein');
        return fichierPng();
      },
    ],
  ])('%s : « Impossible de charger ce fichier image. » et rien ne change', async (_cas, fichier) => {
    const { etat } = rendre();
    fireEvent.change(champ(textesIdentite.entreprise), { target: { value: 'Saisi avant' } });
    const avant = etat.structure;
    fireEvent.change(champ(textesVisuels.importerSignature), { target: { files: [fichier()] } });
    await attendreMessage(textesVisuels.illisible);
    expect(etat.structure).toEqual(avant);
    expect(screen.queryByAltText(textesVisuels.apercuSignature)).toBeNull();
    expect((champ(textesVisuels.apposerSignature) as HTMLInputElement).checked).toBe(false);
    expect(await lireStructure()).toEqual(STRUCTURE_PAR_DEFAUT);
  });

  it('un fichier de plus de 40 Mo est refusé comme trop lourd, et rien ne change', async () => {
    const { etat } = rendre();
    const avant = etat.structure;
    const lourd = new File([Buffer.from(PNG_1X1, 'base64')], 'photo.png', { type: 'image/png' });
    Object.defineProperty(lourd, 'size', { value: OCTETS_MAX_FICHIER_VISUEL + 1 });
    fireEvent.change(champ(textesVisuels.importerLogo), { target: { files: [lourd] } });
    await attendreMessage(textesVisuels.tropLourd);
    expect(textesVisuels.tropLourd).toBe('Image trop lourde : choisissez un fichier de moins de 40 Mo.');
    expect(etat.structure).toBe(avant);
    expect(await lireStructure()).toEqual(STRUCTURE_PAR_DEFAUT);
  });

  it('pendant la préparation de l’image, sa ligne le dit et aucune autre importation ne part', async () => {
    let finir = () => undefined as void;
    panne.attente = new Promise<void>((fin) => (finir = fin));
    rendre();
    fireEvent.change(champ(textesVisuels.importerCachet), { target: { files: [fichierPng()] } });
    const enCours = await screen.findByText(textesVisuels.preparation);
    expect(enCours.closest('[role="status"]')).not.toBeNull();
    for (const bouton of [textesVisuels.importerLogo, textesVisuels.importerSignature, textesVisuels.importerCachet]) {
      expect(screen.getByRole<HTMLButtonElement>('button', { name: bouton }).disabled).toBe(true);
    }
    await act(async () => finir());
    await attendreMessage(textesVisuels.importe);
    expect(screen.queryByText(textesVisuels.preparation)).toBeNull();
    expect(screen.getByRole<HTMLButtonElement>('button', { name: textesVisuels.importerLogo }).disabled).toBe(false);
  });

  it('cocher ou décocher enregistre tous les réglages en cours avec le message par défaut', async () => {
    const { rappels } = rendre();
    fireEvent.change(champ(textesIdentite.entreprise), { target: { value: 'Saisi puis coché' } });
    fireEvent.click(champ(textesVisuels.apposerCachet));
    await attendreMessage(textesParametres.enregistre);
    expect(await lireStructure()).toMatchObject({ apposerCachet: true, nomOrganisme: 'Saisi puis coché' });
    await waitFor(() => expect(rappels.surNonEnregistre).toHaveBeenLastCalledWith(false));

    fireEvent.click(screen.getByRole('button', { name: 'Fermer' }));
    fireEvent.click(champ(textesVisuels.apposerCachet));
    await attendreMessage(textesParametres.enregistre);
    expect((await lireStructure()).apposerCachet).toBe(false);
  });

  it('« Retour au manuscrit » décoche signature et cachet, garde les images', async () => {
    const signee = {
      ...STRUCTURE_PAR_DEFAUT,
      afficherLogo: true,
      logoDataUrl: `data:image/png;base64,${PNG_1X1}`,
      apposerSignature: true,
      signatureDataUrl: `data:image/png;base64,${PNG_1X1}`,
      apposerCachet: true,
      cachetDataUrl: `data:image/png;base64,${PNG_1X1}`,
    };
    await stocker(signee);
    rendre({ initiale: signee });
    fireEvent.click(screen.getByRole('button', { name: textesVisuels.manuscrit }));
    await attendreMessage(textesVisuels.manuscritActive);
    expect((champ(textesVisuels.apposerSignature) as HTMLInputElement).checked).toBe(false);
    expect((champ(textesVisuels.apposerCachet) as HTMLInputElement).checked).toBe(false);
    expect((champ(textesVisuels.afficherLogo) as HTMLInputElement).checked).toBe(true);
    expect(screen.getByAltText(textesVisuels.apercuSignature)).toBeTruthy();
    expect(screen.getByAltText(textesVisuels.apercuCachet)).toBeTruthy();
    expect(await lireStructure()).toEqual({ ...signee, apposerSignature: false, apposerCachet: false });
  });
});

describe('les orientations par défaut', () => {
  const ligne = (libelle: string) => screen.getByRole('group', { name: libelle });
  const choisie = (libelle: string) =>
    within(ligne(libelle))
      .getAllByRole('radio')
      .filter((b) => b.getAttribute('aria-checked') === 'true')
      .map((b) => b.textContent);
  const O = textesOrientationParametres;

  it('montre les choix stockés, puis stocke chaque choix à l’instant', () => {
    localStorage.setItem(CLE_ORIENTATIONS, JSON.stringify({ liste: 'portrait' }));
    rendre();
    expect([choisie(O.fiche), choisie(O.liste), choisie(O.vierge)]).toEqual([['Portrait'], ['Portrait'], ['Paysage']]);
    expect(within(ligne(O.liste)).getByText('(Recommandé : Paysage)')).toBeTruthy();

    for (const [libelle, type, bouton, attendu] of [
      [O.fiche, 'fiche', 'Paysage', 'Orientation des fiches individuelles enregistrée : Paysage.'],
      [O.liste, 'liste', 'Paysage', 'Orientation des états récapitulatifs enregistrée : Paysage.'],
      [O.vierge, 'vierge', 'Portrait', 'Orientation des fiches vierges enregistrée : Portrait.'],
    ] as const) {
      fireEvent.click(within(ligne(libelle)).getByRole('radio', { name: bouton }));
      expect(message()).toBe(attendu);
      expect(choisie(libelle)).toEqual([bouton]);
      expect(JSON.parse(localStorage.getItem(CLE_ORIENTATIONS)!)).toMatchObject({
        [type]: bouton === 'Portrait' ? 'portrait' : 'landscape',
      });
    }

    fireEvent.click(screen.getByRole('button', { name: O.retablir }));
    expect(message()).toBe(O.retablies);
    expect(localStorage.getItem(CLE_ORIENTATIONS)).toBeNull();
    expect([choisie(O.fiche), choisie(O.liste), choisie(O.vierge)]).toEqual([['Portrait'], ['Paysage'], ['Paysage']]);
  });
});

describe('l’affichage des formulaires', () => {
  const racine = () => document.documentElement.style.getPropertyValue('--velkor-field-height');

  it('applique et mémorise chaque mouvement des curseurs, borné à 40–56 et 2–16', () => {
    rendre();
    const A = textesAffichage;
    fireEvent.change(champ(A.hauteur(44, 'px')), { target: { value: '70' } });
    const hauteur = champ(A.hauteur(56, 'px')) as HTMLInputElement;
    expect(hauteur.value).toBe('56');
    expect(racine()).toBe('56px');
    const exemple = champ(A.exempleLibelle) as HTMLInputElement;
    expect(exemple.value).toBe(A.exempleLarge);
    expect(exemple.style.height).toBe('56px');

    fireEvent.change(hauteur, { target: { value: '30' } });
    expect(hauteur.value).toBe('40');
    fireEvent.change(champ(A.ecart(8, 'px')), { target: { value: '1' } });
    expect((champ(A.ecart(2, 'px')) as HTMLInputElement).value).toBe('2');
    // a wide window keeps the mark as stored (none yet: false); only phones record the choice
    expect(JSON.parse(localStorage.getItem(`${CLE_AFFICHAGE_LARGE}-c1`)!)).toEqual({
      hauteurChampPx: 40,
      espacementLibellePx: 2,
      personnaliseParUtilisateur: false,
      versionSchema: 2,
    });

    fireEvent.click(screen.getByRole('button', { name: A.retablirLarge }));
    expect(champ(A.hauteur(44, 'px'))).toBeTruthy();
    expect(champ(A.ecart(8, 'px'))).toBeTruthy();
    expect(JSON.parse(localStorage.getItem(CLE_AFFICHAGE_LARGE)!)).toMatchObject({ personnaliseParUtilisateur: false });
  });

  it('sur téléphone : unités en dp, exemple compact, bouton de retour aux 40 dp / 2 dp', () => {
    rendre({ telephone: true });
    const A = textesAffichage;
    fireEvent.change(champ(A.hauteur(40, 'dp')), { target: { value: '48' } });
    expect(champ(A.hauteur(48, 'dp'))).toBeTruthy();
    expect((champ(A.exempleLibelle) as HTMLInputElement).value).toBe(A.exempleTelephone);
    const marque = () =>
      (JSON.parse(localStorage.getItem(`${CLE_AFFICHAGE_TELEPHONE}-c1`)!) as { personnaliseParUtilisateur?: unknown })
        .personnaliseParUtilisateur;
    // a phone records the user's choice, so that a chosen 44/8 is never taken for a leftover
    expect(marque()).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: A.retablirTelephone }));
    expect(champ(A.hauteur(40, 'dp'))).toBeTruthy();
    expect(racine()).toBe('40px');
    expect(marque()).toBe(false);
  });
});

describe('les exemples', () => {
  it('génère puis efface les exemples, et fait recompter le tableau de bord', async () => {
    const { rappels } = rendre();
    const nombre = catalogueModules.reduce((n, m) => n + m.exemples.length, 0);
    fireEvent.click(screen.getByRole('button', { name: textesAffichage.generer }));
    await attendreMessage(textesAffichage.crees(nombre));
    expect(rappels.surDonneesChangees).toHaveBeenCalledTimes(1);

    fireEvent.click(screen.getByRole('button', { name: textesAffichage.generer }));
    await attendreMessage(textesAffichage.crees(0));

    fireEvent.click(screen.getByRole('button', { name: textesAffichage.effacer }));
    await attendreMessage(textesAffichage.supprimes(nombre));
    expect(rappels.surDonneesChangees).toHaveBeenCalledTimes(3);
    expect((await journalEnOrdre()).map((e) => e.action)).toEqual([
      'GENERATION_EXEMPLES',
      'GENERATION_EXEMPLES',
      'EFFACEMENT_EXEMPLES',
    ]);
  });
});

describe("l'étudiant", () => {
  it('stocke les cinq champs avec les paramètres', async () => {
    const { etat } = rendre();
    const saisies: [string, string][] = [
      [textesEtudiant.nom, 'Awa Diallo'],
      [textesEtudiant.matricule, '21L2-0457'],
      [textesEtudiant.etablissement, 'Université de Brazzaville'],
      [textesEtudiant.filiere, 'Économie'],
      [textesEtudiant.annee, ' 2026-2027 '],
    ];
    for (const [libelle, valeur] of saisies) fireEvent.change(champ(libelle), { target: { value: valeur } });
    fireEvent.click(screen.getByRole('button', { name: textesEtudiant.enregistrer }));
    await attendreMessage(textesEtudiant.enregistre);
    expect(await lireStructure()).toEqual(etat.structure);
    expect(etat.structure).toMatchObject({
      etudiantNom: 'Awa Diallo',
      etudiantMatricule: '21L2-0457',
      etudiantEtablissement: 'Université de Brazzaville',
      etudiantFiliere: 'Économie',
      etudiantAnneeUniversitaire: ' 2026-2027 ',
    });
  });

  it.each(['2026-2028', '2026/2027', '26-27', 'deux mille'])(
    'refuse l’année « %s » : message clair, rien de stocké, pas même par un autre bouton',
    async (annee) => {
      rendre();
      fireEvent.change(champ(textesEtudiant.nom), { target: { value: 'Awa Diallo' } });
      fireEvent.change(champ(textesEtudiant.annee), { target: { value: annee } });
      expect(champ(textesEtudiant.annee).getAttribute('aria-invalid')).toBe('true');
      expect(screen.getByText(textesEtudiant.anneeAttendue)).toBeTruthy();
      for (const bouton of [textesEtudiant.enregistrer, textesIdentite.enregistrer]) {
        fireEvent.click(screen.getByRole('button', { name: bouton }));
        await attendreMessage(textesEtudiant.anneeInvalide);
        fireEvent.click(screen.getByRole('button', { name: 'Fermer' }));
      }
      expect((await lireStructure()).etudiantNom).toBe('');
      expect(await journalEnOrdre()).toEqual([]);
    },
  );
});

describe('la mise en page', () => {
  it.each([
    [false, null],
    [true, Object.values(textesRubriques)],
  ])('téléphone %s : bandeau des rubriques', (telephone, liens) => {
    rendre({ telephone });
    const bandeau = screen.queryByRole('navigation', { name: textesParametres.rubriques });
    if (liens === null) {
      expect(bandeau).toBeNull();
      return;
    }
    const ancres = within(bandeau!).getAllByRole('link');
    expect(ancres.map((a) => a.textContent)).toEqual(liens);
    // each link leads to a card that exists
    for (const a of ancres) expect(document.querySelector(a.getAttribute('href')!)?.tagName).toBe('SECTION');
  });

  it('le message se ferme', async () => {
    rendre();
    fireEvent.click(screen.getByRole('button', { name: textesIdentite.enregistrer }));
    await attendreMessage(textesParametres.enregistre);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Fermer' })));
    expect(message()).toBeNull();
  });
});

describe('les sauvegardes chiffrées', () => {
  const terminer = (resultat: { message: string; structure?: Structure }) =>
    act(() => {
      dialogue.props!.surTermine(resultat);
      dialogue.props!.surFermer();
    });

  it('exporte les réglages tels qu’ils sont à l’écran, modifications en cours comprises', () => {
    const { rappels } = rendre();
    fireEvent.change(champ(textesIdentite.entreprise), { target: { value: 'Pas encore enregistré' } });
    fireEvent.click(screen.getByRole('button', { name: textesAffichage.exporter }));
    screen.getByRole('dialog', { name: 'sauvegarde export' });
    expect(dialogue.props).toMatchObject({ mode: 'export', identifiant: 'directrice', fichier: undefined });
    expect(dialogue.props!.structure.nomOrganisme).toBe('Pas encore enregistré');

    terminer({ message: 'Sauvegarde chiffrée AES-256-GCM créée. sauvegarde.json' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(message()).toBe('Sauvegarde chiffrée AES-256-GCM créée. sauvegarde.json');
    expect(rappels.surDonneesChangees).not.toHaveBeenCalled();
    expect(rappels.surNonEnregistre).toHaveBeenLastCalledWith(true);
  });

  it('restaure le fichier choisi : message, réglages de la sauvegarde en place et enregistrés, tableau de bord recompté', () => {
    const { etat, rappels, quitter } = rendre();
    fireEvent.change(champ(textesIdentite.ville), { target: { value: 'Saisie perdue' } });
    const choix = champ(textesAffichage.restaurer) as HTMLInputElement;
    expect(choix.accept).toBe('application/json,.json');
    const fichier = new File(['{"version":1}'], 'sauvegarde.json', { type: 'application/json' });
    fireEvent.change(choix, { target: { files: [fichier] } });
    expect(choix.value).toBe('');
    screen.getByRole('dialog', { name: 'sauvegarde import' });
    expect(dialogue.props).toMatchObject({ mode: 'import', fichier, identifiant: 'directrice' });

    const restauree = { ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'Université restaurée', paysCode: 'GA' };
    terminer({ message: 'Sauvegarde restaurée : 5 module(s), 12 fiche(s).', structure: restauree });
    expect(message()).toBe('Sauvegarde restaurée : 5 module(s), 12 fiche(s).');
    expect(etat.structure).toBe(restauree);
    expect((champ(textesIdentite.entreprise) as HTMLInputElement).value).toBe('Université restaurée');
    expect(rappels.surNonEnregistre).toHaveBeenLastCalledWith(false);
    expect(rappels.surDonneesChangees).toHaveBeenCalledTimes(1);
    // the restored settings are the stored ones: leaving keeps them
    quitter();
    expect(etat.structure).toBe(restauree);
  });

  it('une sauvegarde sans réglages laisse ceux de l’écran, mais recompte', () => {
    const { etat, rappels } = rendre();
    fireEvent.change(champ(textesAffichage.restaurer), { target: { files: [new File(['{}'], 's.json')] } });
    const avant = etat.structure;
    terminer({ message: 'Sauvegarde restaurée : 5 module(s), 0 fiche(s).' });
    expect(etat.structure).toBe(avant);
    expect(rappels.surDonneesChangees).toHaveBeenCalledTimes(1);
  });
});
