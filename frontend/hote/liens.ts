// Opening a web address outside the application: through the host's external-link
// command in the desktop window; in a browser, or when the host refuses, in a new tab
// that gets neither a handle on this page nor its address.
import { hoteDisponible, invoquer } from './hote';

export async function ouvrirLienExterne(url: string): Promise<void> {
  if (hoteDisponible()) {
    try {
      await invoquer('ouvrir_url_externe', { url });
      return;
    } catch {
      // the host refused: a new tab instead
    }
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}
