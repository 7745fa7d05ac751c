import { useEffect, useState } from 'react';
import type { DefinitionModule, ValeursFiche } from '../core/catalogue';
import { moduleExamensNotes } from '../core/catalogue/examens-notes';
import { TABLE_UNITES, type DonneesResultats } from './calcul';

// The records the results are computed from, read through the screens' source: the
// exams and, as the exams' reference table, the teaching units. On the main device that is
// the local database, in a collaborator's browser the server's copy.

/**
 * What the results need of the module screens' source (`SourceFiches`, which the shell
 * hands in): its reading side only, since nothing here is ever written.
 */
export interface SourceLecture {
  charger(module: DefinitionModule): Promise<{ fiches: ValeursFiche[]; references: Record<string, ValeursFiche[]> }>;
  /** Records of these tables were written from elsewhere (a collaborator's change pulled). */
  suivre?(tables: readonly string[], surChangement: () => void): () => void;
}

export interface LectureResultats {
  donnees: DonneesResultats | null;
  erreur: string;
}

/**
 * Reads again whenever the source or `cle` changes, or the source tells of written exams or
 * units; a read that ends after unmount is dropped.
 */
export function useDonneesResultats(source: SourceLecture | undefined, cle?: unknown): LectureResultats {
  const [lecture, setLecture] = useState<LectureResultats>({ donnees: null, erreur: '' });
  const [ecritures, setEcritures] = useState(0);
  useEffect(() => source?.suivre?.([moduleExamensNotes.table, TABLE_UNITES], () => setEcritures((n) => n + 1)), [source]);
  useEffect(() => {
    if (!source) return;
    let actif = true;
    source.charger(moduleExamensNotes).then(
      ({ fiches, references }) =>
        actif && setLecture({ donnees: { examens: fiches, unites: references[TABLE_UNITES] ?? [] }, erreur: '' }),
      (erreur: unknown) =>
        actif && setLecture({ donnees: null, erreur: erreur instanceof Error ? erreur.message : String(erreur) }),
    );
    return () => {
      actif = false;
    };
  }, [source, cle, ecritures]);
  return lecture;
}
