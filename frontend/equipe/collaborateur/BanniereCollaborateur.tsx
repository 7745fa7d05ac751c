import { libelleRole } from '../../comptes/roles';
import type { Compte } from '../../core/comptes';
import type { EtatEchange } from '../../core/echange-wifi';
import { textesBanniere } from './textes';

// Above the header while a collaborator is signed in: whether the server is reached, who
// is signed in, how many changes wait to be sent.
export function BanniereCollaborateur({
  compte,
  etat: { enLigne, enAttente },
  surSynchroniser,
  surDeconnecter,
}: {
  compte: Compte;
  etat: Pick<EtatEchange, 'enLigne' | 'enAttente'>;
  surSynchroniser: () => void;
  surDeconnecter: () => void;
}) {
  return (
    <div
      className="velkor-banniere-collaborateur velkor-non-imprime"
      role="status"
      data-en-ligne={enLigne ? 'oui' : 'non'}
      style={{ background: enLigne ? '#1D3F91' : '#B45309' }}
    >
      <span>
        {enLigne ? textesBanniere.enLigne : textesBanniere.horsLigne}
        {` · ${compte.nom_complet} (${libelleRole(compte.role)})`}
        {enAttente > 0 && <strong> {textesBanniere.enAttente(enAttente)}</strong>}
      </span>
      <button type="button" onClick={surSynchroniser}>
        {textesBanniere.synchroniser}
      </button>
      <button type="button" onClick={surDeconnecter}>
        {textesBanniere.deconnexion}
      </button>
    </div>
  );
}
