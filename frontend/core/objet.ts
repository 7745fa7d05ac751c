// What every reader of outside JSON (files, the host, the sharing server, stored texts)
// asks first of a value: is it a plain object, neither null nor an array.
//
// And how a plain object is used as a table keyed by such texts. A record's session, id,
// status or code, a table name from a package, a member of stored settings can be any
// text, "constructor", "toString" or "__proto__" among them: `objet[texte]` would then
// give Object.prototype's member (a function, or the prototype itself) instead of
// nothing, and `objet[texte] = valeur` with "__proto__" would replace the object's
// prototype instead of adding a member. Tables keyed by data are read and written
// through these two (or are `Map`s).

export const estObjet = (valeur: unknown): valeur is Record<string, unknown> =>
  typeof valeur === 'object' && valeur !== null && !Array.isArray(valeur);

/** The object's own member named `cle`, never an inherited one; undefined for a key that is not text. */
export const membrePropre = <K extends string, T>(objet: Readonly<Record<K, T>>, cle: unknown): T | undefined =>
  typeof cle === 'string' && Object.hasOwn(objet, cle) ? objet[cle as K] : undefined;

/** Sets `cle` as the object's own member, "__proto__" included (an assignment would change the prototype). */
export function definirMembre<T>(objet: Record<string, T>, cle: string, valeur: T): void {
  Object.defineProperty(objet, cle, { value: valeur, writable: true, enumerable: true, configurable: true });
}
