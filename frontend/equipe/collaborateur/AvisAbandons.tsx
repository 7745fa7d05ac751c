import type { AbandonFile } from '../../core/abandons-file';
import { moduleParTable } from '../../core/catalogue';
import { textesAbandons as T } from './textes';
import './collaborateur.css';

// Under the collaborator's banner: the queued changes the server refused for good and
// that therefore left the queue, each named by its module and record with the server's
// reason. It stays, across reloads and sessions, until the user closes it.
export function AvisAbandons({ abandons, surFermer }: { abandons: readonly AbandonFile[]; surFermer: () => void }) {
  if (abandons.length === 0) return null;
  return (
    <div className="velkor-carte-message velkor-avis-abandons velkor-non-imprime" role="alert">
      <div>
        <p>{T.titre}</p>
        <ul>
          {abandons.map((a) => (
            <li key={a.op_uuid}>{T.ligne(a.type, moduleParTable(a.table)?.nom ?? a.table, a.reference, a.raison)}</li>
          ))}
        </ul>
      </div>
      <button type="button" className="velkor-bouton" onClick={surFermer}>
        {T.fermer}
      </button>
    </div>
  );
}
