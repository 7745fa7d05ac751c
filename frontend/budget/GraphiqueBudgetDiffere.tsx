import { lazy, Suspense } from 'react';
import { LimiteErreur } from '../ui/LimiteErreur';
import type { ProprietesBlocBudget } from './BlocBudget';
import { textesBudget as T } from './textes';

// What the shell places above the budget's list: the chart, fetched with its library in a
// chunk of its own the first time the budget screen shows records. A chart that cannot be
// drawn leaves a French message in its place and the list as it is.

const BlocBudget = lazy(() => import('./BlocBudget'));

export function GraphiqueBudgetDiffere(props: ProprietesBlocBudget) {
  if (!props.fiches || props.fiches.length === 0) return null;
  return (
    <LimiteErreur titre={T.echec} niveauTitre={2}>
      <Suspense fallback={<p aria-live="polite">{T.chargement}</p>}>
        <BlocBudget {...props} />
      </Suspense>
    </LimiteErreur>
  );
}
