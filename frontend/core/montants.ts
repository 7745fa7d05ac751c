// Amounts are whole units of the organisation's currency. Stored numeric fields hold JSON
// numbers, or empty text when left empty; anything else that is not a number counts as 0.

export const DEVISE_PAR_DEFAUT = 'FCFA';
const ESPACE_INSECABLE = '\u00a0';

// The value as a number for sums and formulas: numbers and numeric text count, every
// other value (empty text, words, booleans, missing) counts as 0.
export function enNombre(valeur: unknown): number {
  if (typeof valeur === 'number') return Number.isFinite(valeur) ? valeur : 0;
  if (typeof valeur === 'string' && valeur.trim() !== '') {
    const nombre = Number(valeur);
    return Number.isFinite(nombre) ? nombre : 0;
  }
  return 0;
}

// 1234567 in FCFA gives "1 234 567 FCFA" with no-break spaces between the groups of
// digits and an ordinary space before the currency. Halves round upward (−2.5 gives −2).
export function formaterMontant(valeur: unknown, devise: string = DEVISE_PAR_DEFAUT): string {
  const arrondi = Math.round(enNombre(valeur));
  // BigInt writes every digit, where String() would switch to exponent form past 1e21.
  const chiffres = BigInt(Math.abs(arrondi)).toString();
  const groupes = chiffres.replace(/\B(?=(\d{3})+(?!\d))/g, ESPACE_INSECABLE);
  return `${arrondi < 0 ? '-' : ''}${groupes} ${devise}`;
}
