import { memo } from 'react';
import { formaterNote, texteCredits, texteRequise } from './affichage';
import { lireNombre, type ResultatPeriode, type ResultatUnite } from './calcul';
import { textesResultats as T } from './textes';

// One semester (or Master year): its decision, average and credits, then a row per unit
// with the field where a fictive mark is typed.

const C = T.colonnes;

export function estNoteSaisie(texte: string): boolean {
  const n = lireNombre(texte);
  return n !== null && n >= 0 && n <= 20;
}

interface ProprietesLigne {
  u: ResultatUnite;
  saisie: string;
  surSaisie: (idUnite: string, texte: string) => void;
}

// Each keystroke computes every unit anew; a row is drawn again only when what it shows changed.
const memeLigne = (a: ProprietesLigne, b: ProprietesLigne) =>
  a.saisie === b.saisie && a.surSaisie === b.surSaisie && JSON.stringify(a.u) === JSON.stringify(b.u);

const LigneUnite = memo(function LigneUnite({ u, saisie, surSaisie }: ProprietesLigne) {
  const invalide = saisie.trim() !== '' && !estNoteSaisie(saisie);
  const aValider = u.etat !== 'validee';
  return (
    <tr data-ue={u.code} className={u.fictive === null ? undefined : 'velkor-ligne-fictive'}>
      <td>{u.code}</td>
      <td className="velkor-intitule-ue">{u.intitule}</td>
      <td className="velkor-nombre">{formaterNote(u.credits)}</td>
      <td className="velkor-nombre">{formaterNote(u.moyenne)}</td>
      <td>
        {T.etatsUnite[u.etat]}
        {u.eliminatoire ? T.eliminatoire : ''}
      </td>
      <td className="velkor-nombre">{aValider ? texteRequise(u.requiseUnite) : T.acquis}</td>
      <td className="velkor-nombre">{aValider ? texteRequise(u.requiseSemestre) : T.acquis}</td>
      <td>
        <input
          className="velkor-note-fictive"
          inputMode="decimal"
          aria-label={T.fictivePour(u.code)}
          aria-invalid={invalide || undefined}
          title={invalide ? T.fictiveInvalide : undefined}
          value={saisie}
          onChange={(e) => surSaisie(u.id, e.target.value)}
        />
      </td>
    </tr>
  );
}, memeLigne);

export function TableauSemestre({
  periode,
  saisies,
  surSaisie,
}: {
  periode: ResultatPeriode;
  saisies: ReadonlyMap<string, string>;
  surSaisie: (idUnite: string, texte: string) => void;
}) {
  const titre = `titre-${periode.libelle.replace(/\W+/g, '-')}`;
  return (
    <section className="velkor-semestre" aria-labelledby={titre} data-etat={periode.etat}>
      <div className="velkor-semestre-tete">
        <h3 id={titre}>{periode.libelle}</h3>
        <span className="velkor-decision-semestre">{T.etatsPeriode[periode.etat]}</span>
        <span>{T.moyenne(formaterNote(periode.moyenne))}</span>
        <span>{texteCredits(periode.creditsAcquis, periode.creditsTotal)}</span>
      </div>
      <div className="velkor-defilement-tableau">
        <table className="velkor-tableau">
          <thead>
            <tr>
              {[C.code, C.intitule, C.credits, C.moyenne, C.decision, C.requiseUnite, C.requiseSemestre, C.fictive].map((c) => (
                <th key={c} scope="col">
                  {c}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {periode.unites.map((u) => (
              <LigneUnite key={u.id} u={u} saisie={saisies.get(u.id) ?? ''} surSaisie={surSaisie} />
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}
