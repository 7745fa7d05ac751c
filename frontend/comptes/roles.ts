// The four roles of an account and the five capabilities each one grants. A missing or
// unknown role is a reader's: the least a misspelt record can do is read.

export type CodeRole = 'proprietaire' | 'gestionnaire' | 'operateur' | 'lecteur';

export interface Capacites {
  peutEcrire: boolean;
  peutSupprimer: boolean;
  peutGererEquipe: boolean;
  peutGererParametres: boolean;
  peutVoirAudit: boolean;
}

const capacitesParRole: Record<CodeRole, Capacites> = {
  proprietaire: { peutEcrire: true, peutSupprimer: true, peutGererEquipe: true, peutGererParametres: true, peutVoirAudit: true },
  gestionnaire: {
    peutEcrire: true,
    peutSupprimer: true,
    peutGererEquipe: false,
    peutGererParametres: false,
    peutVoirAudit: true,
  },
  operateur: { peutEcrire: true, peutSupprimer: false, peutGererEquipe: false, peutGererParametres: false, peutVoirAudit: false },
  lecteur: { peutEcrire: false, peutSupprimer: false, peutGererEquipe: false, peutGererParametres: false, peutVoirAudit: false },
};

const libelles: Record<CodeRole, string> = {
  proprietaire: 'Propriétaire',
  gestionnaire: 'Gestionnaire',
  operateur: 'Opérateur',
  lecteur: 'Lecteur',
};

/** Options of the team screen's role select; the owner's role is never offered. */
export const optionsRoleEquipe: { valeur: Exclude<CodeRole, 'proprietaire'>; texte: string }[] = [
  { valeur: 'gestionnaire', texte: 'Gestionnaire (écriture + suppression + audit)' },
  { valeur: 'operateur', texte: 'Opérateur (saisie, sans suppression)' },
  { valeur: 'lecteur', texte: 'Lecteur (consultation seule)' },
];

function roleConnu(role: unknown): CodeRole {
  return typeof role === 'string' && Object.hasOwn(capacitesParRole, role) ? (role as CodeRole) : 'lecteur';
}

export function capacitesRole(role?: unknown): Capacites {
  return { ...capacitesParRole[roleConnu(role)] };
}

export function libelleRole(role?: unknown): string {
  return libelles[roleConnu(role)];
}

export const refusRole = {
  creation: "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.",
  modification: "Rôle Lecteur : la modification n'est pas autorisée.",
  enregistrement: 'Rôle Lecteur : enregistrement refusé (lecture seule).',
  creationRapide: 'Rôle Lecteur : création refusée.',
  importCsv: 'Rôle Lecteur : import CSV refusé.',
  suppression: "Votre rôle ne permet pas la suppression d'enregistrements.",
} as const;
