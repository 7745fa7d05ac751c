import { memo } from 'react';
import { formaterNote, texteCredits, texteRequise } from './affichage';
import { lireNombre, type ResultatPeriode, type ResultatUnite } from './calcul';
import { textesResultats as T } from './textes';

// One semester (or Master year): its decision, average and credits, then a row per unit
// (a card on phones) with the field where a fictive mark is typed.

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

/** What a unit shows after its code and title, in the table's order: label, text, whether a number. */
function valeursUnite(u: ResultatUnite): { libelle: string; texte: string; nombre: boolean }[] {
  const aValider = u.etat !== 'validee';
  return [
    { libelle: C.credits, texte: formaterNote(u.credits), nombre: true },
    { libelle: C.moyenne, texte: formaterNote(u.moyenne), nombre: true },
    { libelle: C.decision, texte: T.etatsUnite[u.etat] + (u.eliminatoire ? T.eliminatoire : ''), nombre: false },
    { libelle: C.requiseUnite, texte: aValider ? texteRequise(u.requiseUnite) : T.acquis, nombre: true },
    { libelle: C.requiseSemestre, texte: aValider ? texteRequise(u.requiseSemestre) : T.acquis, nombre: true },
  ];
}

function NoteFictive({ u, saisie, surSaisie }: ProprietesLigne) {
  const invalide = saisie.trim() !== '' && !estNoteSaisie(saisie);
  return (
    <input
      className="velkor-note-fictive"
      inputMode="decimal"
      aria-label={T.fictivePour(u.code)}
      aria-invalid={invalide || undefined}
      title={invalide ? T.fictiveInvalide : undefined}
      value={saisie}
      onChange={(e) => surSaisie(u.id, e.target.value)}
    />
  );
}

const LigneUnite = memo(function LigneUnite(props: ProprietesLigne) {
  const { u } = props;
  return (
    <tr data-ue={u.code} className={u.fictive === null ? undefined : 'velkor-ligne-fictive'}>
      <td>{u.code}</td>
      <td className="velkor-intitule-ue">{u.intitule}</td>
      {valeursUnite(u).map((v) => (
        <td key={v.libelle} className={v.nombre ? 'velkor-nombre' : undefined}>
          {v.texte}
        </td>
      ))}
      <td>
        <NoteFictive {...props} />
      </td>
    </tr>
  );
}, memeLigne);

// On a phone a unit is a card holding all its values: the eight columns of the table do
// not fit 360 px, and cutting them to those that fit would put the marks needed (what a
// student looks for on the way to an exam) behind one more tap.
const CarteUnite = memo(function CarteUnite(props: ProprietesLigne) {
  const { u } = props;
  return (
    <li data-ue={u.code} className={u.fictive === null ? 'velkor-carte-ue' : 'velkor-carte-ue velkor-ligne-fictive'}>
      <h4>
        <span className="velkor-code-ue">{u.code}</span> {u.intitule}
      </h4>
      <dl>
        {valeursUnite(u).map((v) => (
          <div key={v.libelle}>
            <dt>{v.libelle}</dt>
            <dd>{v.texte}</dd>
          </div>
        ))}
        <div>
          <dt>{C.fictive}</dt>
          <dd>
            <NoteFictive {...props} />
          </dd>
        </div>
      </dl>
    </li>
  );
}, memeLigne);

export function TableauSemestre({
  periode,
  saisies,
  surSaisie,
  enCartes = false,
}: {
  periode: ResultatPeriode;
  saisies: ReadonlyMap<string, string>;
  surSaisie: (idUnite: string, texte: string) => void;
  /** One card a unit rather than a table (phones). */
  enCartes?: boolean;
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
      {enCartes ? (
        <ul className="velkor-cartes-ue">
          {periode.unites.map((u) => (
            <CarteUnite key={u.id} u={u} saisie={saisies.get(u.id) ?? ''} surSaisie={surSaisie} />
          ))}
        </ul>
      ) : (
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
      )}
    </section>
  );
}
