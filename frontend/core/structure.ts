// Organisation settings (`structure`): one record in the settings store under the key
// "structure". When read, the stored members are laid over the defaults below, so a
// record written by an older version, or damaged, still gives every member. Every save
// by the settings screen is journalled (MAJ_PARAMETRES) in the same transaction as the
// record, so the journal never names a change that was not kept, nor misses one that was.
import { CLE_STRUCTURE, ouvrirBase, STORE_JOURNAL, STORE_PARAMETRES, type EntreeCle } from './base';
import { ajouterJournalDansTransaction } from './journal';
import { reglagesPourPays } from './pays';
import { definirMembre, membrePropre } from './objet';
import { dansTransaction } from './transaction';

export interface Structure {
  nomOrganisme: string;
  niveaux: string[];
  paysCode: string;
  devise: string;
  mentionsDroite: string;
  villeSignature: string;
  signataireTitre: string;
  signataireNom: string;
  signataireFonction: string;
  afficherLogo: boolean;
  logoDataUrl?: string;
  apposerSignature: boolean;
  signatureDataUrl?: string;
  apposerCachet: boolean;
  cachetDataUrl?: string;
  // The student this copy belongs to, printed at the top of the results statement. Added
  // after the first releases: settings stored, backed up or shared without them read them
  // as empty (the defaults below).
  etudiantNom?: string;
  etudiantMatricule?: string;
  etudiantEtablissement?: string;
  etudiantFiliere?: string;
  /** "AAAA-AAAA" (two years that follow each other) or empty. */
  etudiantAnneeUniversitaire?: string;
  [autre: string]: unknown;
}

/** The student's members, in the order the settings card and the statement show them. */
export const CHAMPS_ETUDIANT = [
  'etudiantNom',
  'etudiantMatricule',
  'etudiantEtablissement',
  'etudiantFiliere',
  'etudiantAnneeUniversitaire',
] as const;
export type ChampEtudiant = (typeof CHAMPS_ETUDIANT)[number];

export const STRUCTURE_PAR_DEFAUT: Structure = {
  nomOrganisme: 'Mon Entreprise',
  niveaux: [],
  paysCode: 'CG',
  devise: 'FCFA',
  mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
  villeSignature: 'Brazzaville',
  signataireTitre: '',
  signataireNom: '',
  signataireFonction: 'Le Responsable',
  afficherLogo: false,
  apposerSignature: false,
  apposerCachet: false,
  etudiantNom: '',
  etudiantMatricule: '',
  etudiantEtablissement: '',
  etudiantFiliere: '',
  etudiantAnneeUniversitaire: '',
};

/** The stored value over the defaults; members of the wrong type keep their default. */
export function structureSurDefauts(stockee: unknown): Structure {
  const resultat: Structure = { ...STRUCTURE_PAR_DEFAUT, niveaux: [] };
  if (stockee === null || typeof stockee !== 'object' || Array.isArray(stockee)) return resultat;
  // A member named like one of Object's ("__proto__", "constructor") is an unknown member
  // like any other: kept as it is, never taken for a default nor set as the prototype.
  for (const [cle, valeur] of Object.entries(stockee)) {
    const defaut = membrePropre<string, unknown>(STRUCTURE_PAR_DEFAUT, cle);
    if (defaut === undefined) definirMembre(resultat, cle, valeur);
    else if (Array.isArray(defaut) ? Array.isArray(valeur) : typeof valeur === typeof defaut) resultat[cle] = valeur;
  }
  return resultat;
}

export interface SaisieAssistant {
  nomOrganisme: string;
  paysCode: string;
  villeSignature: string;
  signataireNom: string;
  signataireFonction: string;
}

/** The settings a first start builds from the wizard's fields. */
export function structureInitiale(saisie: SaisieAssistant): Structure {
  return {
    nomOrganisme: saisie.nomOrganisme.trim() || 'Mon Entreprise',
    niveaux: [],
    ...reglagesPourPays(saisie.paysCode),
    villeSignature: saisie.villeSignature.trim() || 'Brazzaville',
    signataireTitre: '',
    signataireNom: saisie.signataireNom.trim(),
    signataireFonction: saisie.signataireFonction.trim() || 'Le Responsable',
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  };
}

export async function lireStructure(): Promise<Structure> {
  const base = await ouvrirBase();
  const entree = (await base.get(STORE_PARAMETRES, CLE_STRUCTURE)) as EntreeCle | undefined;
  return structureSurDefauts(entree?.valeur);
}

/** Stores the settings whole, over the previous record, and journals it with the organisation name. */
export function enregistrerStructure(structure: Structure, utilisateur: string): Promise<void> {
  return dansTransaction([STORE_PARAMETRES, STORE_JOURNAL], async (tx) => {
    await tx.objectStore(STORE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: structure });
    await ajouterJournalDansTransaction(tx, {
      utilisateur,
      action: 'MAJ_PARAMETRES',
      cible: CLE_STRUCTURE,
      details: structure.nomOrganisme,
    });
  });
}
