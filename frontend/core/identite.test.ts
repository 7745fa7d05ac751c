import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { identiteApplication } from './identite';

// The host's executable (commun/identite.hpp) and the package (package.json) carry their
// own copy of the identity; a version raised in one place only would show two versions.
describe('identiteApplication', () => {
  it('agrees with the host and the package', () => {
    const hote = readFileSync(new URL('../../commun/identite.hpp', import.meta.url), 'utf8');
    const constante = (nom: string) => new RegExp(`\\b${nom} = "([^"]*)"`).exec(hote)?.[1];
    expect([constante('nom_produit'), constante('version'), constante('identifiant_paquet')]).toEqual([
      identiteApplication.nom,
      identiteApplication.version,
      identiteApplication.identifiantPaquet,
    ]);
    const paquet = JSON.parse(readFileSync(new URL('../../package.json', import.meta.url), 'utf8')) as { version: string };
    expect(paquet.version).toBe(identiteApplication.version);
  });
});
