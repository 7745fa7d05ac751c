import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { STORE_COMPTES } from '../core/base';
import { baseNeuve, ecrireBrut } from '../core/outils-test';
import { hacherSecret } from './hachage';
import { deverrouiller } from './session';
import { messagesVerrou } from './textes';

const SEL = '00112233445566778899aabbccddeeff';
const PIN = '123456';
let empreinte = '';

beforeAll(async () => {
  empreinte = await hacherSecret(PIN, SEL);
});
beforeEach(baseNeuve);

function proprietaire(changes: Record<string, unknown> = {}): Record<string, unknown> {
  const compte: Record<string, unknown> = {
    id: 'p1',
    identifiant: 'Admin',
    nom_affiche: 'Admin',
    nom_complet: 'Admin',
    role: 'proprietaire',
    sel_hex: SEL,
    pin_hash_hex: empreinte,
    actif: true,
    cree_le: '2026-11-20T09:00:00.000Z',
    ...changes,
  };
  for (const [cle, valeur] of Object.entries(compte)) if (valeur === undefined) delete compte[cle];
  return compte;
}

describe('deverrouiller', () => {
  it('ouvre un compte intact avec son PIN et refuse un autre PIN en vidant le champ', async () => {
    await ecrireBrut(STORE_COMPTES, proprietaire());
    expect(await deverrouiller(' ADMIN ', PIN)).toMatchObject({ ok: true, compte: { id: 'p1' } });
    expect(await deverrouiller('admin', '654321')).toEqual({ ok: false, message: messagesVerrou.pinIncorrect, viderPin: true });
  });

  // Whatever PIN is typed, a hash or salt that cannot be read can never match: the user
  // is told the account is damaged rather than that the PIN is wrong.
  it.each<[string, Record<string, unknown>]>([
    ['sans empreinte', { pin_hash_hex: undefined }],
    ['dont l’empreinte est un nombre', { pin_hash_hex: 42 }],
    ['dont l’empreinte est vide', { pin_hash_hex: '' }],
    ['dont l’empreinte est tronquée', { pin_hash_hex: 'abc123' }],
    ['sans sel', { sel_hex: undefined }],
    ['dont le sel est un objet', { sel_hex: { octets: 16 } }],
  ])('un compte %s est dit endommagé, même avec le bon PIN, qui reste saisi', async (_cas, changes) => {
    await ecrireBrut(STORE_COMPTES, proprietaire(changes));
    expect(await deverrouiller('admin', PIN)).toEqual({ ok: false, message: messagesVerrou.compteEndommage, viderPin: false });
  });
});
