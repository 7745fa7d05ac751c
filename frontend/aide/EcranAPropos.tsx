import { editeur } from '../core/editeur';
import { iconeApplication, identiteApplication } from '../core/identite';
import { textesAPropos as T } from './textes';
import './aide.css';

// What the application is, its public version and its publisher.
export function EcranAPropos() {
  const { nom, finalite, version } = identiteApplication;
  return (
    <section className="velkor-carte velkor-apropos">
      <div className="velkor-apropos-tete">
        <img className="velkor-apropos-icone" src={iconeApplication} alt={T.iconeApplication(nom)} width={58} height={58} />
        <span className="velkor-apropos-tuile">
          <img src={editeur.logo} alt={T.logoMarque} height={40} />
        </span>
        <div>
          <h1>{T.titre(nom)}</h1>
          <p>{T.version(version)}</p>
        </div>
      </div>
      <p>{finalite}</p>
      <p className="velkor-apropos-lignes">
        <strong>{T.versionPublique}</strong> {version}
        <br />
        <strong>{T.assistance}</strong> {editeur.supportAffiche}
        <br />
        <strong>{T.portail}</strong> {editeur.siteWeb}
      </p>
      <hr />
      <div className="velkor-apropos-editeur">
        <h2>{T.editeur}</h2>
        <p className="velkor-apropos-devise">{editeur.devise}</p>
        <div className="velkor-apropos-signature">
          <p>
            {T.pour}
            <strong>{editeur.marque}</strong>
          </p>
          <p>{editeur.titreSignataire}</p>
          <div className="velkor-apropos-visas">
            <img src={editeur.signature} alt={T.signature} height={64} />
            <img src={editeur.cachet} alt={T.cachet} height={80} />
          </div>
          <div className="velkor-apropos-filet" />
          <p>{editeur.nomSignataire}</p>
        </div>
      </div>
    </section>
  );
}
