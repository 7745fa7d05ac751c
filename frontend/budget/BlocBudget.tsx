import { useMemo } from 'react';
import type { ValeursFiche } from '../core/catalogue';
import { budgetMensuel } from './budget-mensuel';
import { GraphiqueBudget } from './GraphiqueBudget';
import { useFraisBudget, type SourceLecture } from './useFraisBudget';
import './budget.css';

// The chart above the budget's list: the list's own records (all of them, whatever the
// search shows) and the fees read through the same source. Loaded with the budget screen
// only, the charting library with it.

export interface ProprietesBlocBudget {
  /** The budget records as the list read them; null while they are read. */
  fiches: readonly ValeursFiche[] | null;
  source: SourceLecture;
  devise: string;
}

export default function BlocBudget({ fiches, source, devise }: ProprietesBlocBudget) {
  const { frais, echec } = useFraisBudget(source);
  const budget = useMemo(() => (fiches ? budgetMensuel(fiches, frais) : null), [fiches, frais]);
  if (!budget) return null;
  return (
    <div className="velkor-graphique-budget">
      <GraphiqueBudget budget={budget} devise={devise} echecFrais={echec} />
    </div>
  );
}
