// What every reader of outside JSON (files, the host, the sharing server, stored texts)
// asks first of a value: is it a plain object, neither null nor an array.

export const estObjet = (valeur: unknown): valeur is Record<string, unknown> =>
  typeof valeur === 'object' && valeur !== null && !Array.isArray(valeur);
