// Whether this page runs in a collaborator's browser: decided once at start, before
// anything else, from the page's own address and the marker the sharing server inserts
// into the page it serves, and — only when these leave a doubt — from the server's
// public information route.

export const CHEMIN_REJOINDRE = '/rejoindre-equipe';
export const SELECTEUR_MARQUEUR = 'meta[name="velkor-wifi-host"][content="1"]';

export interface ModeDetecte {
  estSecondaire: boolean;
  inviteParam: string;
  app_nom?: string;
  app_version?: string;
  structure_nom?: string;
  revision?: number;
}

export interface IndicesPage {
  hotePresent: boolean;
  marqueur: boolean;
  chemin: string;
  recherche: string;
}

/** What the information route gave: nothing (unreachable), or a status, a content type and a body. */
export type ReponseInfo = { joint: false } | { joint: true; ok: boolean; typeContenu: string; corps: unknown };

function analyser(indices: IndicesPage) {
  const inviteParam = (new URLSearchParams(indices.recherche).get('invite') ?? '').trim();
  const cheminRejoindre = indices.chemin.includes(CHEMIN_REJOINDRE);
  return { inviteParam, lienEquipe: cheminRejoindre || inviteParam !== '' };
}

/**
 * The decision that needs no request, or undefined when the server must be asked. The
 * desktop window at its usual address, and an ordinary browser showing the front end
 * without the server's marker, are the main device.
 */
export function decisionLocale(indices: IndicesPage): ModeDetecte | undefined {
  const { inviteParam, lienEquipe } = analyser(indices);
  if (indices.hotePresent && !lienEquipe) return { estSecondaire: false, inviteParam };
  if (!indices.marqueur && !lienEquipe) return { estSecondaire: false, inviteParam };
  return undefined;
}

const texteOuRien = (v: unknown) => (typeof v === 'string' ? v : undefined);

/** The decision once the information route has answered (or failed). */
export function decisionSelonInfo(indices: IndicesPage, reponse: ReponseInfo): ModeDetecte {
  const { inviteParam, lienEquipe } = analyser(indices);
  const selonLien: ModeDetecte = { estSecondaire: lienEquipe, inviteParam };
  if (!reponse.joint || !reponse.ok) return selonLien;
  if (!reponse.typeContenu.toLowerCase().includes('application/json')) return { estSecondaire: false, inviteParam };
  const corps = reponse.corps !== null && typeof reponse.corps === 'object' ? (reponse.corps as Record<string, unknown>) : {};
  if (corps.mode_principal !== true) return selonLien;
  return {
    estSecondaire: true,
    inviteParam,
    app_nom: texteOuRien(corps.app_nom),
    app_version: texteOuRien(corps.app_version),
    structure_nom: texteOuRien(corps.structure_nom),
    revision: typeof corps.revision === 'number' ? corps.revision : undefined,
  };
}

export async function detecterModeSecondaire(indices: IndicesPage, lireInfo: () => Promise<ReponseInfo>): Promise<ModeDetecte> {
  return decisionLocale(indices) ?? decisionSelonInfo(indices, await lireInfo());
}

/** What the page itself tells: the host bridge, the server's marker, its path and query. */
export function indicesPage(hotePresent: boolean): IndicesPage {
  return {
    hotePresent,
    marqueur: document.querySelector(SELECTEUR_MARQUEUR) !== null,
    chemin: window.location.pathname,
    recherche: window.location.search,
  };
}
