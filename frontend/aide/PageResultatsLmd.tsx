import { Encart, Points } from './Encart';
import { textesAideResultats as R } from './textes';

// How the results screen counts, in the order a student meets it: a unit's average, the
// resit, compensation, the eliminatory mark, credits, then the marks needed and the
// fictive ones; a small worked example closes the page.

export function PageResultatsLmd() {
  const E = R.exemple;
  return (
    <div className="velkor-aide-encarts">
      <Encart numero={1} titre={R.coefficients.titre}>
        <p>{R.coefficients.texte}</p>
      </Encart>
      <Encart numero={2} titre={R.rattrapage.titre}>
        <p>{R.rattrapage.texte}</p>
        <Points points={R.rattrapage.points} />
      </Encart>
      <Encart numero={3} titre={R.compensation.titre}>
        <Points points={R.compensation.points} />
      </Encart>
      <Encart numero={4} titre={R.eliminatoire.titre}>
        <p>{R.eliminatoire.texte}</p>
      </Encart>
      <Encart numero={5} titre={R.credits.titre}>
        <p>{R.credits.texte}</p>
      </Encart>
      <Encart numero={6} titre={R.requises.titre}>
        <Points points={R.requises.points} />
      </Encart>
      <Encart numero={7} titre={E.titre}>
        <p>{E.intro}</p>
        <table className="velkor-aide-exemple">
          <caption>{E.legende}</caption>
          <thead>
            <tr>
              {E.colonnes.map((c) => (
                <th key={c} scope="col">
                  {c}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {E.lignes.map(([ue, ...valeurs]) => (
              <tr key={ue}>
                <th scope="row">{ue}</th>
                {valeurs.map((v, i) => (
                  <td key={i}>{v}</td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
        <ol className="velkor-aide-etapes">
          {E.etapes.map((etape) => (
            <li key={etape}>{etape}</li>
          ))}
        </ol>
      </Encart>
    </div>
  );
}
