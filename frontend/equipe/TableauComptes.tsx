import { libelleRole } from '../comptes/roles';
import type { Compte } from '../core/comptes';
import { TableauEquipe } from './TableauEquipe';
import { textesComptes as T } from './textes';

// Every account in store order. The owner's row offers nothing; a collaborator's offers a
// new invitation while active, and revocation or restoration.

const estProprietaire = (compte: Compte) => compte.role === 'proprietaire';

function Badge({ couleur, texte }: { couleur: 'vert' | 'orange' | 'gris' | 'rouge'; texte: string }) {
  return <span className={`velkor-badge-equipe velkor-badge-equipe-${couleur}`}>{texte}</span>;
}

export function TableauComptes({
  comptes,
  occupe,
  surInviter,
  surActivite,
}: {
  comptes: Compte[];
  /** The id of the account whose action is under way: its buttons wait. */
  occupe: string | null;
  surInviter: (compte: Compte) => void;
  surActivite: (compte: Compte, actif: boolean) => void;
}) {
  const [identifiant, nom, role, premierAcces, statut, actions] = T.colonnes;
  return (
    <TableauEquipe colonnes={T.colonnes}>
      {comptes.map((compte) => {
        const maitre = estProprietaire(compte);
        const actif = compte.actif === true;
        return (
          <tr key={compte.id}>
            <td data-libelle={identifiant}>{compte.identifiant}</td>
            <td data-libelle={nom}>{compte.nom_complet}</td>
            <td data-libelle={role}>{libelleRole(compte.role)}</td>
            <td data-libelle={premierAcces}>
              {maitre ? (
                T.sansObjet
              ) : compte.premier_acces === true ? (
                <Badge couleur="orange" texte={T.aPersonnaliser} />
              ) : (
                <Badge couleur="vert" texte={T.personnalise} />
              )}
            </td>
            <td data-libelle={statut}>
              {actif ? <Badge couleur="vert" texte={T.actif} /> : <Badge couleur="rouge" texte={T.revoque} />}
            </td>
            <td data-libelle={actions}>
              {maitre ? (
                <span className="velkor-muet-equipe">{T.maitre}</span>
              ) : (
                <span className="velkor-actions-compte">
                  {actif && (
                    <button
                      type="button"
                      className="velkor-bouton velkor-bouton-petit-equipe"
                      disabled={occupe === compte.id}
                      onClick={() => surInviter(compte)}
                    >
                      {T.inviter}
                    </button>
                  )}
                  <button
                    type="button"
                    className={`velkor-bouton velkor-bouton-petit-equipe${actif ? ' velkor-bouton-danger-equipe' : ''}`}
                    disabled={occupe === compte.id}
                    onClick={() => surActivite(compte, !actif)}
                  >
                    {actif ? T.revoquer : T.reactiver}
                  </button>
                </span>
              )}
            </td>
          </tr>
        );
      })}
    </TableauEquipe>
  );
}
