// The team's data on the main device: collaborator accounts (store `comptes`, format in
// comptes.ts) and the invitation list (meta entry "invitations_equipe", newest first).
// Every change here is one transaction together with its journal entry, and each one
// re-reads what it changes inside that transaction: the Wi-Fi cycle may have written
// accounts or invitations pulled from the server since the screen last read them.
// Hashing is not done here: the caller hands in the salt and the hashes.

import { uuidV4 } from './aleatoire';
import { CLE_INVITATIONS, STORE_COMPTES, STORE_JOURNAL, STORE_META, ouvrirBase } from './base';
import type { Compte } from './comptes';
import { maintenantIso } from './horloge';
import { ajouterJournalDansTransaction } from './journal';
import { dansTransaction, type TransactionEcriture } from './transaction';

/** Fields in this order; `statut` is "active", "consommee" or "annulee" (the last only from the server). */
export interface Invitation {
  code: string;
  collaborateur_id: string;
  identifiant: string;
  nom_complet: string;
  telephone_whatsapp: string;
  lien_local: string;
  cree_le: string;
  expire_le: string;
  expire_le_ms: number;
  statut: string;
}

export const STATUT_CONSOMMEE = 'consommee';

export const ROLES_COLLABORATEUR = ['gestionnaire', 'operateur', 'lecteur'] as const;
export type RoleCollaborateur = (typeof ROLES_COLLABORATEUR)[number];

const ROLE_PROPRIETAIRE = 'proprietaire';

// The stored list as written here or received from the server; anything that is not a
// record with a code is left out rather than shown or matched.
function normaliserInvitations(valeur: unknown): Invitation[] {
  if (!Array.isArray(valeur)) return [];
  return valeur.filter(
    (inv): inv is Invitation => inv !== null && typeof inv === 'object' && typeof (inv as Invitation).code === 'string',
  );
}

export async function lireInvitationsDansTransaction(tx: TransactionEcriture): Promise<Invitation[]> {
  const entree = (await tx.objectStore(STORE_META).get(CLE_INVITATIONS)) as { valeur?: unknown } | undefined;
  return normaliserInvitations(entree?.valeur);
}

export async function ecrireInvitationsDansTransaction(tx: TransactionEcriture, liste: readonly Invitation[]): Promise<void> {
  await tx.objectStore(STORE_META).put({ cle: CLE_INVITATIONS, valeur: [...liste] });
}

/** The stored invitation list, newest first; empty when none is stored. */
export async function lireInvitations(): Promise<Invitation[]> {
  const base = await ouvrirBase();
  const entree = (await base.get(STORE_META, CLE_INVITATIONS)) as { valeur?: unknown } | undefined;
  return normaliserInvitations(entree?.valeur);
}

/**
 * Reads the stored list, hands it to `changer` and stores what it gives, in one
 * transaction (so a list written meanwhile by the Wi-Fi cycle is built upon, not lost).
 * `changer` must be synchronous. Gives the list as stored.
 */
export function modifierInvitations(changer: (liste: Invitation[]) => Invitation[]): Promise<Invitation[]> {
  return dansTransaction([STORE_META], async (tx) => {
    const liste = changer(await lireInvitationsDansTransaction(tx));
    await ecrireInvitationsDansTransaction(tx, liste);
    return liste;
  });
}

export type ResultatConsommation =
  | { ok: true; invitation: Invitation; invitations: Invitation[] }
  | { ok: false; introuvable: true }
  | { ok: false; introuvable: false; raison: string | undefined };

/**
 * Confirms a code typed on the main device: the newest stored record with that code is
 * checked by `verifier` (synchronous; undefined when valid, else the reason to show, or an
 * empty reason). When it passes, every record carrying the code becomes "consommee" and
 * "INVITATION_VALIDEE" is journalled under the invited account's identifier, together.
 */
export function consommerInvitation(
  code: string,
  verifier: (invitation: Invitation) => { valide: true } | { valide: false; raison?: string },
): Promise<ResultatConsommation> {
  return dansTransaction([STORE_META, STORE_JOURNAL], async (tx): Promise<ResultatConsommation> => {
    const liste = await lireInvitationsDansTransaction(tx);
    const invitation = liste.find((inv) => inv.code === code);
    if (!invitation) return { ok: false, introuvable: true };
    const verdict = verifier(invitation);
    if (!verdict.valide) return { ok: false, introuvable: false, raison: verdict.raison };
    const suivante = liste.map((inv) => (inv.code === code ? { ...inv, statut: STATUT_CONSOMMEE } : inv));
    await ecrireInvitationsDansTransaction(tx, suivante);
    await ajouterJournalDansTransaction(tx, {
      utilisateur: String(invitation.identifiant ?? ''),
      action: 'INVITATION_VALIDEE',
      cible: code,
      details: '15min_ok',
    });
    return { ok: true, invitation, invitations: suivante };
  });
}

export interface NouveauCollaborateur {
  /** Already trimmed and lower-cased by the caller. */
  identifiant: string;
  nom_complet: string;
  role: RoleCollaborateur;
  selHex: string;
  pinHashHex: string;
  motDePasseHashHex: string;
  telephone_whatsapp: string;
}

export type ResultatCreationCollaborateur = { ok: true; compte: Compte } | { ok: false; doublon: true };

const memeIdentifiant = (a: unknown, b: string) => String(a ?? '').toLowerCase() === b.toLowerCase();

/**
 * Adds a collaborator account and journals "AJOUT_COLLABORATEUR" (target the identifier,
 * details the role) in one transaction. An identifier already taken, in any letter case,
 * writes nothing.
 */
export function creerCollaborateur(saisie: NouveauCollaborateur, utilisateur: string): Promise<ResultatCreationCollaborateur> {
  if (!(ROLES_COLLABORATEUR as readonly string[]).includes(saisie.role)) {
    return Promise.reject(new Error(`Rôle de collaborateur inconnu : ${String(saisie.role)}`));
  }
  const compte: Compte = {
    id: uuidV4(),
    identifiant: saisie.identifiant,
    nom_affiche: saisie.identifiant,
    nom_complet: saisie.nom_complet,
    role: saisie.role,
    sel_hex: saisie.selHex,
    pin_hash_hex: saisie.pinHashHex,
    mot_de_passe_hash_hex: saisie.motDePasseHashHex,
    actif: true,
    premier_acces: true,
    telephone_whatsapp: saisie.telephone_whatsapp,
    cree_le: maintenantIso(),
  };
  return dansTransaction([STORE_COMPTES, STORE_JOURNAL], async (tx): Promise<ResultatCreationCollaborateur> => {
    const comptes = (await tx.objectStore(STORE_COMPTES).getAll()) as Partial<Compte>[];
    if (comptes.some((c) => memeIdentifiant(c?.identifiant, compte.identifiant))) return { ok: false, doublon: true };
    await tx.objectStore(STORE_COMPTES).add(compte);
    await ajouterJournalDansTransaction(tx, {
      utilisateur,
      action: 'AJOUT_COLLABORATEUR',
      cible: compte.identifiant,
      details: compte.role,
    });
    return { ok: true, compte };
  });
}

/**
 * Revokes (`actif` false) or restores (`actif` true) a collaborator's account and
 * journals "REVOCATION_COLLAB" or "REACTIVATION_COLLAB" (target the identifier, details
 * the role) in one transaction. The wanted state is named rather than inverted, so a
 * screen showing a stale list never does the opposite of what its button said. Gives the
 * account as stored; null for the owner's account or an unknown id, which stay as they
 * are. An account already in the wanted state is given back unchanged, with no entry.
 */
export function changerActiviteCollaborateur(id: string, actif: boolean, utilisateur: string): Promise<Compte | null> {
  return dansTransaction([STORE_COMPTES, STORE_JOURNAL], async (tx) => {
    const compte = (await tx.objectStore(STORE_COMPTES).get(id)) as Compte | undefined;
    if (!compte || typeof compte !== 'object' || compte.role === ROLE_PROPRIETAIRE) return null;
    if (compte.actif === actif) return compte;
    const change: Compte = { ...compte, actif };
    await tx.objectStore(STORE_COMPTES).put(change);
    await ajouterJournalDansTransaction(tx, {
      utilisateur,
      action: actif ? 'REACTIVATION_COLLAB' : 'REVOCATION_COLLAB',
      cible: String(compte.identifiant ?? ''),
      details: String(compte.role ?? ''),
    });
    return change;
  });
}
