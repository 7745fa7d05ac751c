// One request to the sharing server that served the page (same origin, never cached): an
// unreachable server answers `{ joint: false }`; any answer, refusals included, gives its
// status and its body when that is a JSON object (null otherwise, a body cut short too),
// so callers decide on values and never on exceptions.

import { estObjet } from './objet';

export type ReponseHttp = { joint: false } | { joint: true; statut: number; corps: Record<string, unknown> | null };

export async function appelerServeur(chemin: string, init: RequestInit): Promise<ReponseHttp> {
  let reponse: Response;
  try {
    reponse = await fetch(chemin, { cache: 'no-store', ...init });
  } catch {
    return { joint: false };
  }
  let corps: unknown = null;
  try {
    corps = await reponse.json();
  } catch {
    // a body cut short or not JSON: no body
  }
  return { joint: true, statut: reponse.status, corps: estObjet(corps) ? corps : null };
}
