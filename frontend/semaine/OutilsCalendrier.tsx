import { useRef, useState } from 'react';
import type { PlanImport, ResultatImportCalendrier } from '../core/calendrier/import';
import { hoteDisponible } from '../hote/hote';
import { CarteMessage } from '../ui/CarteMessage';
import { elementsAgenda, type TablesAgenda } from './agenda';
import { DialogueImportCalendrier } from './DialogueImportCalendrier';
import { exporterCalendrier } from './exporter-calendrier';
import { REGLAGES_RAPPELS_PAR_DEFAUT } from './rappels';
import { textesSemaine as T } from './textes';
import { lireReglagesRappels } from './useRappels';

// The week's calendar files: the whole agenda saved as a .ics file for a phone (its
// reminders as the desktop reminders are set: none when they are off), and a
// university's timetable file brought in where records can be written in one transaction.

export interface ProprietesOutilsCalendrier {
  tables: TablesAgenda;
  /** Writes an import's plan; absent where no import is offered (a collaborator's browser, a reader). */
  importer?: (plan: PlanImport, surProgression?: (faites: number, total: number) => void) => Promise<ResultatImportCalendrier>;
}

/** The reminders the file carries: the desktop's settings there, their defaults in a browser. */
async function rappelsDuFichier(): Promise<{ joursRappel: number | null; heureRappel: string }> {
  const reglages = hoteDisponible()
    ? await lireReglagesRappels().catch(() => REGLAGES_RAPPELS_PAR_DEFAUT)
    : REGLAGES_RAPPELS_PAR_DEFAUT;
  return { joursRappel: reglages.actif ? reglages.joursAvance : null, heureRappel: reglages.heure };
}

export function OutilsCalendrier({ tables, importer }: ProprietesOutilsCalendrier) {
  const [message, setMessage] = useState('');
  const [export_, setExport] = useState(false);
  const [importOuvert, setImportOuvert] = useState(false);
  const boutonImport = useRef<HTMLButtonElement>(null);

  async function exporter() {
    setExport(true);
    try {
      const resultat = await exporterCalendrier(elementsAgenda(tables), await rappelsDuFichier());
      setMessage(resultat.message);
    } finally {
      setExport(false);
    }
  }

  return (
    <>
      <button type="button" className="velkor-bouton" disabled={export_} onClick={() => void exporter()}>
        {T.exporter}
      </button>
      {importer && (
        <button ref={boutonImport} type="button" className="velkor-bouton" onClick={() => setImportOuvert(true)}>
          {T.importer}
        </button>
      )}
      {message && <CarteMessage message={message} surFermer={() => setMessage('')} />}
      {importer && importOuvert && (
        <DialogueImportCalendrier
          unites={tables.unites}
          existants={tables.planning}
          importer={importer}
          surImporte={(n) => setMessage(T.importees(n))}
          surFermer={() => {
            setImportOuvert(false);
            boutonImport.current?.focus();
          }}
        />
      )}
    </>
  );
}
