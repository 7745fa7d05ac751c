// The sharing server's sign-in routes, called on the origin that served the page. A
// request that cannot reach the server answers `{ joint: false }`; any answer, refusals
// included, gives its status and its JSON body (an empty object when the body is not
// JSON), so the callers decide on values and never on exceptions.
import { appelerServeur } from '../../core/appel-serveur';
import type { ReponseInfo } from './detection';

export type Appel = { joint: false } | { joint: true; ok: boolean; statut: number; corps: Record<string, unknown> };

async function appeler(chemin: string, init: RequestInit): Promise<Appel> {
  const reponse = await appelerServeur(chemin, init);
  if (!reponse.joint) return reponse;
  // a body that is not a JSON object reads as an empty object
  const { statut, corps } = reponse;
  return { joint: true, ok: statut >= 200 && statut < 300, statut, corps: corps ?? {} };
}

const enTeteJeton = (jeton: string) => ({ Authorization: `Bearer ${jeton}` });

const posterJson = (chemin: string, corps: Record<string, unknown>) =>
  appeler(chemin, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(corps) });

export async function lireInfo(): Promise<ReponseInfo> {
  try {
    const reponse = await fetch('/api/wifi/info', { headers: { Accept: 'application/json' }, cache: 'no-store' });
    const typeContenu = reponse.headers.get('Content-Type') ?? '';
    const corps: unknown = typeContenu.toLowerCase().includes('application/json') ? await reponse.json().catch(() => ({})) : {};
    return { joint: true, ok: reponse.ok, typeContenu, corps };
  } catch {
    return { joint: false };
  }
}

export const rejoindreEquipe = (code: string, deviceLabel: string) =>
  posterJson('/api/wifi/rejoindre', { code, device_label: deviceLabel });

export const lireSel = (identifiant: string) => appeler(`/api/wifi/salt?identifiant=${encodeURIComponent(identifiant)}`, {});

export const connecterCollaborateur = (corps: CorpsConnexion) => posterJson('/api/wifi/login', { ...corps });

export const lireSnapshot = (jeton: string) => appeler('/api/wifi/snapshot', { headers: enTeteJeton(jeton) });

/** The sign-out route; kept alive past the page's unload so a closing tab still tells the server. */
export const deconnecterSession = (jeton: string) =>
  appeler('/api/wifi/logout', { method: 'POST', headers: enTeteJeton(jeton), keepalive: true });

export interface CorpsConnexion {
  identifiant: string;
  pin_hash_hex: string;
  mot_de_passe_hash_hex: string;
  code_invite: string;
  nouveau_sel_hex: string;
  nouveau_pin_hash_hex: string;
  nouveau_mdp_hash_hex: string;
  device_label: string;
}
