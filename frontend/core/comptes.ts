// Accounts (store `comptes`, key `id`). Fields in this order: id, identifiant,
// nom_affiche, nom_complet, role, sel_hex, pin_hash_hex, [mot_de_passe_hash_hex], actif,
// [premier_acces], [telephone_whatsapp], cree_le. Exactly one account is the owner's
// ("proprietaire", always active); accounts are never deleted. Hashes and salts are
// lower-case hexadecimal; no secret is ever stored in clear.
import { uuidV4 } from './aleatoire';
import { CLE_STRUCTURE, ouvrirBase, STORE_COMPTES, STORE_JOURNAL, STORE_PARAMETRES } from './base';
import { maintenantIso } from './horloge';
import { ajouterJournalDansTransaction } from './journal';
import type { Structure } from './structure';
import { dansTransaction } from './transaction';

export interface Compte {
  id: string;
  identifiant: string;
  nom_affiche: string;
  nom_complet: string;
  role: string;
  sel_hex: string;
  pin_hash_hex: string;
  mot_de_passe_hash_hex?: string;
  actif: boolean;
  premier_acces?: boolean;
  telephone_whatsapp?: string;
  cree_le: string;
  [autre: string]: unknown;
}

/** Every account, in store order. Records that are not objects are left out. */
export async function lireComptes(): Promise<Compte[]> {
  const base = await ouvrirBase();
  const tous: unknown[] = await base.getAll(STORE_COMPTES);
  return tous.filter((c): c is Compte => c !== null && typeof c === 'object' && typeof (c as Compte).id === 'string');
}

export interface NouveauProprietaire {
  identifiant: string;
  selHex: string;
  pinHashHex: string;
  structure: Structure;
}

/**
 * Stores the owner's account and the organisation settings and journals the
 * initialisation, all in one transaction: a failure leaves nothing half created.
 */
export function enregistrerProprietaire({ identifiant, selHex, pinHashHex, structure }: NouveauProprietaire): Promise<Compte> {
  const compte: Compte = {
    id: uuidV4(),
    identifiant,
    nom_affiche: identifiant,
    nom_complet: structure.signataireNom || identifiant,
    role: 'proprietaire',
    sel_hex: selHex,
    pin_hash_hex: pinHashHex,
    actif: true,
    cree_le: maintenantIso(),
  };
  return dansTransaction([STORE_COMPTES, STORE_PARAMETRES, STORE_JOURNAL], async (tx) => {
    await tx.objectStore(STORE_COMPTES).add(compte);
    await tx.objectStore(STORE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: structure });
    await ajouterJournalDansTransaction(tx, {
      utilisateur: identifiant,
      action: 'INITIALISATION',
      cible: 'appareil_maitre',
      details: structure.nomOrganisme,
    });
    return compte;
  });
}
