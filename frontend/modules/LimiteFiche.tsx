import type { ReactNode } from 'react';
import type { DefinitionModule, ValeursFiche } from '../core/catalogue';
import { libelleFiche } from '../core/catalogue/presentation';
import { LimiteErreur } from '../ui/LimiteErreur';

// A record's part of the module screen (its sheet, its form, its row) that fails while
// being drawn shows a message naming the record, and the rest of the screen stays.

/** "<module> — <the record's label (reference, else id)>". */
export const nomFiche = (module: DefinitionModule, fiche: ValeursFiche): string =>
  `${module.nom} — ${libelleFiche(module, fiche)}`;

export function LimiteFiche({
  module,
  fiche,
  cle = fiche,
  repli,
  children,
}: {
  module: DefinitionModule;
  fiche: ValeursFiche;
  /** Another value draws the part afresh; by default, another record. */
  cle?: unknown;
  repli?: (titre: string) => ReactNode;
  children: ReactNode;
}) {
  return (
    <LimiteErreur cle={cle} fiche={() => nomFiche(module, fiche)} repli={repli}>
      {children}
    </LimiteErreur>
  );
}
