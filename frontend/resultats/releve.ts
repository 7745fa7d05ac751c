// The "Relevé de résultats": the stored marks' results (fictive marks never appear on it)
// as the document data every A4 document of the application is drawn from, so that it
// is built in the PDF worker and saved through the one file output like the others.
// Under the title, the student's fields from the settings; then the charts handed in, as
// vector drawings; then the table. Each semester opens with a row of its own (credits,
// average, decision) and each Licence year with two semesters closes with its annual
// average, both set apart (bold, shaded); the totals row counts credits. Marks read with
// two decimals ("14,50"), credits as they are ("30"). An administration's paper: the
// currency line of the header mentions, which the module documents print, is left out.

import { aujourdhuiFr, lireDateFr } from '../core/dates';
import type { Structure } from '../core/structure';
import type { DessinDocument, DonneesDocument, MentionDocument, StructureDocument } from '../documents/document';
import { structureDocument } from '../documents/donnees-document';
import { exporterPdf, type OptionsExport, type ResultatExport } from '../documents/export-pdf';
import { formaterNote, formaterNoteReleve, texteRequise } from './affichage';
import { CREDITS_ANNEE, type ResultatPeriode, type Resultats, type ResultatUnite } from './calcul';
import { textesReleve as R, textesResultats as T } from './textes';

const sur = (acquis: number, total: number) => `${formaterNote(acquis)} / ${formaterNote(total)}`;

const ligneUnite = (u: ResultatUnite): string[] => [
  u.code,
  u.intitule,
  formaterNote(u.credits),
  formaterNoteReleve(u.moyenne),
  T.etatsUnite[u.etat] + (u.eliminatoire ? T.eliminatoire : ''),
  u.etat === 'validee' || u.etat === 'compensee' ? '' : texteRequise(u.requiseUnite, formaterNoteReleve),
];

const lignePeriode = (p: ResultatPeriode): string[] => [
  p.libelle,
  p.creditsTotal === CREDITS_ANNEE ? R.resultatAnnee : R.resultatSemestre,
  sur(p.creditsAcquis, p.creditsTotal),
  formaterNoteReleve(p.moyenne),
  T.etatsPeriode[p.etat],
  '',
];

const texte = (valeur: unknown) => (typeof valeur === 'string' ? valeur.trim() : '');

/** The student's fields that are filled in; the name is the owner's display name when none is typed. */
export function identificationEtudiant(structure: Structure, nomProprietaire = ''): MentionDocument[] {
  const E = R.etudiant;
  const mentions: [string, string][] = [
    [E.nom, texte(structure.etudiantNom) || nomProprietaire.trim()],
    [E.matricule, texte(structure.etudiantMatricule)],
    [E.etablissement, texte(structure.etudiantEtablissement)],
    [E.filiere, texte(structure.etudiantFiliere)],
    [E.annee, texte(structure.etudiantAnneeUniversitaire)],
  ];
  return mentions.filter(([, valeur]) => valeur !== '').map(([libelle, valeur]) => ({ libelle, valeur }));
}

/** The header's mentions without their currency line ("Devise : FCFA (XAF)"). */
function sansDevise(structure: StructureDocument): StructureDocument {
  const lignes = structure.mentionsDroite.split(/\r?\n/).filter((l) => !/^\s*devise\b/i.test(l));
  return { ...structure, mentionsDroite: lignes.join('\n') };
}

/**
 * The statement's document data. `dessins` are drawn after the header (charts as SVG
 * text); `nomProprietaire` is printed as the student's name when the settings hold none.
 */
export function donneesReleve(
  resultats: Resultats,
  structure: Structure,
  aujourdhui: string = aujourdhuiFr(),
  dessins: readonly DessinDocument[] = [],
  nomProprietaire = '',
): DonneesDocument {
  const lignes: string[][] = [];
  const lignesGroupes: number[] = [];
  const groupe = (ligne: string[]) => {
    lignesGroupes.push(lignes.length);
    lignes.push(ligne);
  };
  for (const annee of resultats.cycles.flatMap((c) => c.annees)) {
    for (const p of annee.periodes) {
      groupe(lignePeriode(p));
      lignes.push(...p.unites.map(ligneUnite));
    }
    if (annee.periodes.length === 2) {
      groupe([
        annee.libelle,
        R.moyenneAnnuelle,
        sur(annee.creditsAcquis, annee.creditsTotal),
        formaterNoteReleve(annee.moyenne),
        '',
        '',
      ]);
    }
  }
  return {
    titre: R.titre,
    dateDocument: aujourdhui,
    structure: sansDevise(structureDocument(structure)),
    identification: identificationEtudiant(structure, nomProprietaire),
    dessins: dessins.map(({ titre, svg }) => ({ titre, svg })),
    entetes: [...R.entetes],
    lignes,
    lignesGroupes,
    ligneTotaux: [R.total, '', sur(resultats.creditsAcquis, resultats.creditsTotal), '', '', ''],
    alignements: ['left', 'left', 'right', 'right', 'left', 'right'],
    largeursColonnes: [16, 34, 11, 11, 16, 12],
    signable: true,
    orientation: 'portrait',
  };
}

/** A piece of a file name: accents dropped, anything but letters, digits, "_" and "-" made a "-". */
function partieNomFichier(valeur: unknown): string {
  return texte(valeur)
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .replace(/[^A-Za-z0-9_-]+/g, '-')
    .replace(/-{2,}/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, 60)
    .replace(/-+$/, '');
}

/**
 * "releve-notes-<matricule>-<AAAA-MM-JJ>.pdf": the student number from the settings, else
 * the signed-in account's identifier; `aujourdhui` is JJ/MM/AAAA.
 */
export function nomFichierReleve(structure: Structure, identifiant: string, aujourdhui: string = aujourdhuiFr()): string {
  const qui = partieNomFichier(structure.etudiantMatricule) || partieNomFichier(identifiant) || R.sansIdentifiant;
  // a date that does not read (it comes from the caller) gives way to today's
  const jour = [aujourdhui, aujourdhuiFr()].map(lireDateFr).find((d) => d.valide);
  return `releve-notes-${qui}-${jour?.valide ? jour.iso : ''}.pdf`;
}

/**
 * Builds and saves the statement under `nomFichier` (see `nomFichierReleve`), with the
 * messages of every PDF export. The module exports name their files by module and
 * instant; the save function given is asked for this name instead.
 */
export async function exporterReleve(
  donnees: DonneesDocument,
  nomFichier: string,
  options: OptionsExport,
): Promise<ResultatExport> {
  const { sauvegarder } = options;
  let nomPropose = '';
  const resultat = await exporterPdf('releve-notes', donnees, {
    ...options,
    sauvegarder: (nom, typeMedia, base64, ouvrirApres) => {
      nomPropose = nom;
      return sauvegarder(nomFichier, typeMedia, base64, ouvrirApres);
    },
  });
  return { ...resultat, nomFichier, chemin: resultat.chemin === nomPropose ? nomFichier : resultat.chemin };
}
