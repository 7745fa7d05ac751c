import { useEffect, useState } from 'react';
import type { DefinitionModule, ValeursFiche } from '../core/catalogue';
import { moduleFraisAdministratifs } from '../core/catalogue/frais-administratifs';

// The fee records whose deadlines the budget chart marks, read through the budget
// screen's own source (this device's database, or a collaborator's copy of the tables)
// and read again when fees are written from elsewhere. A read that fails leaves no
// deadline and says so; one that ends after unmount is dropped.

/** What the chart needs of the module screens' source (`SourceFiches`): its reading side. */
export interface SourceLecture {
  charger(module: DefinitionModule): Promise<{ fiches: ValeursFiche[] }>;
  /** Records of these tables were written from elsewhere. */
  suivre?(tables: readonly string[], surChangement: () => void): () => void;
}

export function useFraisBudget(source: SourceLecture): { frais: readonly ValeursFiche[]; echec: boolean } {
  const [lecture, setLecture] = useState<{ frais: readonly ValeursFiche[]; echec: boolean }>({ frais: [], echec: false });
  const [ecritures, setEcritures] = useState(0);
  useEffect(() => source.suivre?.([moduleFraisAdministratifs.table], () => setEcritures((n) => n + 1)), [source]);
  useEffect(() => {
    let actif = true;
    source.charger(moduleFraisAdministratifs).then(
      ({ fiches }) => actif && setLecture({ frais: fiches, echec: false }),
      () => actif && setLecture({ frais: [], echec: true }),
    );
    return () => {
      actif = false;
    };
  }, [source, ecritures]);
  return lecture;
}
