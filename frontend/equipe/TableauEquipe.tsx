import type { ReactNode } from 'react';

// The frame of the screen's two tables: a header row of column names, then the rows.
// Each cell carries its column's name in `data-libelle`, which phones show before the
// value when the rows become cards.
export function TableauEquipe({ colonnes, children }: { colonnes: readonly string[]; children: ReactNode }) {
  return (
    <div className="velkor-defilement-equipe">
      <table className="velkor-tableau-equipe">
        <thead>
          <tr>
            {colonnes.map((colonne) => (
              <th key={colonne} scope="col">
                {colonne}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>{children}</tbody>
      </table>
    </div>
  );
}
