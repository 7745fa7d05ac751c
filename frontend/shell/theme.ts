// Light and dark themes. The theme is the `data-theme` attribute of the root element;
// every colour of the screens comes from the --velkor-* properties it selects. The
// choice is kept globally and per signed-in account; the account's own choice wins.
import { ecrireStockage, lireStockage } from '../core/stockage-navigateur';

export type Theme = 'clair' | 'sombre';

export const CLE_THEME = 'velkor-theme';

const cleCompte = (compteId: string) => `${CLE_THEME}-${compteId}`;

export function lireTheme(compteId?: string): Theme {
  if (compteId) {
    const propre = lireStockage('local', cleCompte(compteId));
    if (propre === 'clair' || propre === 'sombre') return propre;
  }
  return lireStockage('local', CLE_THEME) === 'sombre' ? 'sombre' : 'clair';
}

export function enregistrerTheme(theme: Theme, compteId?: string): void {
  ecrireStockage('local', CLE_THEME, theme);
  if (compteId) ecrireStockage('local', cleCompte(compteId), theme);
}

export function appliquerTheme(theme: Theme): void {
  document.documentElement.dataset.theme = theme;
}
