import { useEffect, useState } from 'react';
import type { DefinitionModule, ValeursFiche } from '../core/catalogue';
import { moduleParTable } from '../core/catalogue';
import { TABLES_AGENDA, type TablesAgenda } from './agenda';

// The records of the week, read through the screens' source: the timetable (with its
// teaching units as its reference table), the exams and the fees. On the main device that
// is the local database, in a collaborator's browser the server's copy, in training mode
// the training records.

/** What the week needs of the module screens' source: its reading side only. */
export interface SourceSemaine {
  charger(module: DefinitionModule): Promise<{ fiches: ValeursFiche[]; references: Record<string, ValeursFiche[]> }>;
  /** Records of these tables were written from elsewhere (a collaborator's change pulled). */
  suivre?(tables: readonly string[], surChangement: () => void): () => void;
}

export interface LectureSemaine {
  tables: TablesAgenda | null;
  erreur: string;
}

const TABLES_SUIVIES = Object.values(TABLES_AGENDA);

export async function lireTablesAgenda(source: SourceSemaine): Promise<TablesAgenda> {
  const charger = (table: string) => source.charger(moduleParTable(table)!);
  const [planning, examens, frais] = await Promise.all([
    charger(TABLES_AGENDA.planning),
    charger(TABLES_AGENDA.examens),
    charger(TABLES_AGENDA.frais),
  ]);
  return {
    unites: planning.references[TABLES_AGENDA.unites] ?? [],
    planning: planning.fiches,
    examens: examens.fiches,
    frais: frais.fiches,
  };
}

/**
 * Reads again whenever the source or `cle` changes, or the source tells of written records
 * of the four tables; a read that ends after unmount, or after a newer one began, is dropped.
 */
export function useDonneesSemaine(source: SourceSemaine | undefined, cle?: unknown): LectureSemaine {
  const [lecture, setLecture] = useState<LectureSemaine>({ tables: null, erreur: '' });
  const [ecritures, setEcritures] = useState(0);
  useEffect(() => source?.suivre?.(TABLES_SUIVIES, () => setEcritures((n) => n + 1)), [source]);
  useEffect(() => {
    if (!source) return;
    let actif = true;
    lireTablesAgenda(source).then(
      (tables) => actif && setLecture({ tables, erreur: '' }),
      (erreur: unknown) =>
        actif && setLecture({ tables: null, erreur: erreur instanceof Error ? erreur.message : String(erreur) }),
    );
    return () => {
      actif = false;
    };
  }, [source, cle, ecritures]);
  return lecture;
}
