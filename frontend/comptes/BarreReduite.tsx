import { editeur } from '../core/editeur';
import { identiteApplication } from '../core/identite';

// The top bar of the screens shown before sign-in: logos and the application title.
export function BarreReduite() {
  return (
    <header className="velkor-barre-reduite">
      <img className="velkor-logo-app" src="/medias/logos/logo-studelio.svg" alt={`Logo DAD ${identiteApplication.nom}`} />
      <span className="velkor-logo-marque">
        <img src={editeur.logo} alt="Logo officiel VELKOR" />
      </span>
      <span className="velkor-titre-app">{identiteApplication.nom}</span>
    </header>
  );
}
