// Guarded access to the page's browser storage (local and session). A store can be
// missing, full, or refused by the browser's privacy settings: every read then gives
// nothing and every write reports failure, and the caller carries on with what it has in
// memory. All keys of the application begin with "velkor-".

type Zone = 'local' | 'session';

function zone(nom: Zone): Storage | undefined {
  try {
    const stockage = nom === 'local' ? globalThis.localStorage : globalThis.sessionStorage;
    return stockage ?? undefined;
  } catch {
    return undefined;
  }
}

export function lireStockage(nom: Zone, cle: string): string | null {
  try {
    return zone(nom)?.getItem(cle) ?? null;
  } catch {
    return null;
  }
}

export function ecrireStockage(nom: Zone, cle: string, valeur: string): boolean {
  try {
    const stockage = zone(nom);
    if (!stockage) return false;
    stockage.setItem(cle, valeur);
    return true;
  } catch {
    return false;
  }
}

export function supprimerStockage(nom: Zone, cle: string): void {
  try {
    zone(nom)?.removeItem(cle);
  } catch {
    // nothing to undo: the key could not be there either
  }
}

/** A JSON object read from local storage; null when absent, unreadable or not an object. */
export function lireObjetLocal(cle: string): Record<string, unknown> | null {
  const texte = lireStockage('local', cle);
  if (texte === null) return null;
  try {
    const valeur: unknown = JSON.parse(texte);
    return valeur !== null && typeof valeur === 'object' && !Array.isArray(valeur) ? (valeur as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}
