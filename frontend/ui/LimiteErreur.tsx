import { Component, type ReactNode } from 'react';
import './ui.css';

// What stands in for a part of the page that failed while being drawn (a screen, a record
// sheet, a form, a table row): a French message in its place, the rest of the page as it
// was. Without it, one record the screens cannot draw would empty the whole window, the
// menus, the lock and the settings (where a backup is restored) with it.

export const textesLimiteErreur = {
  titre: "Cet écran n'a pas pu s'afficher.",
  titreFiche: (fiche: string) => `La fiche « ${fiche} » n'a pas pu s'afficher.`,
  explication:
    'Une donnée inattendue empêche son affichage. Vos données enregistrées sont intactes, et les autres écrans restent accessibles par les menus.',
  reessayer: 'Réessayer',
} as const;

export interface ActionSecours {
  libelle: string;
  surClic: () => void;
}

export interface ProprietesLimiteErreur {
  children: ReactNode;
  /** A new value (another screen, another record) clears a failure: the part is drawn again. */
  cle?: unknown;
  /** The record the part shows, as "<module> — <reference>"; asked only once it failed. */
  fiche?: () => string;
  /** Replaces the default title (for a part that is not a screen). */
  titre?: string;
  /** The heading's level: 1 where the message takes a whole screen's place. */
  niveauTitre?: 1 | 2;
  /** Ways out offered under the message, before "Réessayer". */
  actions?: readonly ActionSecours[];
  /** Draws the message in place of the part's own frame (a table row); the card otherwise. */
  repli?: (titre: string) => ReactNode;
}

interface EtatLimite {
  enErreur: boolean;
  cle: unknown;
}

/** The record's name, or none when even that cannot be read. */
function nomFiche(fiche: (() => string) | undefined): string | null {
  try {
    return fiche ? fiche() : null;
  } catch {
    return null;
  }
}

export class LimiteErreur extends Component<ProprietesLimiteErreur, EtatLimite> {
  override state: EtatLimite = { enErreur: false, cle: this.props.cle };

  static getDerivedStateFromError(): Partial<EtatLimite> {
    return { enErreur: true };
  }

  static getDerivedStateFromProps(props: ProprietesLimiteErreur, etat: EtatLimite): Partial<EtatLimite> | null {
    return Object.is(props.cle, etat.cle) ? null : { enErreur: false, cle: props.cle };
  }

  override render(): ReactNode {
    if (!this.state.enErreur) return this.props.children;
    const { titre, fiche, niveauTitre = 2, actions = [], repli } = this.props;
    const nom = nomFiche(fiche);
    const texteTitre = titre ?? (nom ? textesLimiteErreur.titreFiche(nom) : textesLimiteErreur.titre);
    if (repli) return repli(texteTitre);
    const Titre = niveauTitre === 1 ? 'h1' : 'h2';
    return (
      <section className="velkor-limite-erreur" role="alert">
        <Titre>{texteTitre}</Titre>
        <p>{textesLimiteErreur.explication}</p>
        <div className="velkor-actions-limite">
          {actions.map((a) => (
            <button key={a.libelle} type="button" className="velkor-bouton" onClick={a.surClic}>
              {a.libelle}
            </button>
          ))}
          <button type="button" className="velkor-bouton" onClick={() => this.setState({ enErreur: false })}>
            {textesLimiteErreur.reessayer}
          </button>
        </div>
      </section>
    );
  }
}
