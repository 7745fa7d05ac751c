import type { ReactNode } from 'react';
import { libelleRole } from '../comptes/roles';
import { Icone } from '../ui/Icone';
import { heureLocale } from './invitations';
import { TableauEquipe } from './TableauEquipe';
import { textesServeur as T } from './textes';
import type { EtatServeurWifi, SessionWifi } from './wifi/controle';

// The Wi-Fi server card at the top of the team screen: state badge, start/stop button,
// the screen's message line (handed in as `message`), and while the server runs the
// devices signed in to it, under a notice when it runs on another port than last time.

function TableauAppareils({ sessions, surRevoquer }: { sessions: SessionWifi[]; surRevoquer: (session: SessionWifi) => void }) {
  const [collaborateur, role, appareil, activite, action] = T.colonnesAppareils;
  return (
    <TableauEquipe colonnes={T.colonnesAppareils}>
      {sessions.map((session) => (
        <tr key={session.token}>
          <td data-libelle={collaborateur}>{T.collaborateur(session.nom_complet, session.identifiant)}</td>
          <td data-libelle={role}>{libelleRole(session.role)}</td>
          <td data-libelle={appareil}>{session.device_label}</td>
          <td data-libelle={activite}>{heureLocale(session.derniere_activite_ms, true)}</td>
          <td data-libelle={action}>
            <button type="button" className="velkor-bouton velkor-bouton-petit-equipe" onClick={() => surRevoquer(session)}>
              {T.revoquerAppareil}
            </button>
          </td>
        </tr>
      ))}
    </TableauEquipe>
  );
}

export function CarteServeurWifi({
  etat,
  bascule,
  erreurPublication,
  portPrecedent,
  message,
  surBasculer,
  surRevoquer,
  surAideWifi,
}: {
  etat: EtatServeurWifi;
  /** A start or stop is under way. */
  bascule: boolean;
  erreurPublication: string | null;
  /** The port of the last run, when this run is on another one. */
  portPrecedent: number | null;
  message: ReactNode;
  surBasculer: () => void;
  surRevoquer: (session: SessionWifi) => void;
  /** Opens the help page on what to try when a phone cannot reach this computer. */
  surAideWifi?: () => void;
}) {
  return (
    <section className="velkor-carte-equipe" aria-labelledby="equipe-serveur-titre">
      <div className="velkor-tete-carte-equipe">
        <Icone nom="wifi" />
        <div>
          <h2 id="equipe-serveur-titre">{T.titre}</h2>
          <p className="velkor-sous-titre-equipe">{T.sousTitre}</p>
        </div>
      </div>
      <div className="velkor-ligne-serveur">
        <span className={`velkor-badge-equipe ${etat.actif ? 'velkor-badge-equipe-vert' : 'velkor-badge-equipe-gris'}`}>
          {etat.actif ? T.actif(etat.url_base) : T.arrete}
        </span>
        <button
          type="button"
          className={`velkor-bouton ${etat.actif ? 'velkor-bouton-destructif' : 'velkor-bouton-primaire'}`}
          disabled={bascule}
          onClick={surBasculer}
        >
          {etat.actif ? T.arreter : T.activer}
        </button>
      </div>
      {message}
      {etat.actif && portPrecedent !== null && <p className="velkor-avis-port">{T.portChange(portPrecedent, etat.url_base)}</p>}
      {surAideWifi && (
        <button type="button" className="velkor-lien-aide-wifi" onClick={surAideWifi}>
          {T.aideWifi}
        </button>
      )}
      {erreurPublication && (
        <p className="velkor-erreur velkor-erreur-equipe" role="alert">
          {erreurPublication}
        </p>
      )}
      {etat.actif && (
        <div className="velkor-appareils">
          <h3>{T.appareils(etat.sessions.length)}</h3>
          {etat.sessions.length === 0 ? (
            <p className="velkor-vide-equipe">{T.aucunAppareil}</p>
          ) : (
            <TableauAppareils sessions={etat.sessions} surRevoquer={surRevoquer} />
          )}
        </div>
      )}
    </section>
  );
}
