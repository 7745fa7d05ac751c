// Test fixture of the shell's tests: a signed-in account of a role (its identifier is the role).
import type { CodeRole } from '../comptes/roles';
import type { Compte } from '../core/comptes';

export const compteDeTest = (role: CodeRole, id = 'c1'): Compte => ({
  id,
  identifiant: role,
  nom_affiche: role,
  nom_complet: role,
  role,
  sel_hex: '00',
  pin_hash_hex: '00',
  actif: true,
  cree_le: '2026-12-13T00:00:00.000Z',
});
