import { useMemo, useState } from 'react';
import type { DonneesResultats, NotesFictives, Resultats } from './calcul';
import { barresSemestres, effetsNotes, evolutionAnnee, moyenneAvecFictives, semestresNotes } from './graphiques';
import { GraphiqueEffets } from './GraphiquesEffets';
import { GraphiqueEvolution } from './GraphiquesEvolution';
import { GraphiqueSemestres } from './GraphiquesSemestres';
import type { ReglesResultats } from './regles';
import { textesGraphiques as TG } from './textes-graphiques';

// The results charts above the tables, loaded with this module only (the charting library
// comes with it). A fictive keystroke recomputes what it changes and nothing else: the
// bars (a chart drawn again only when one moved) and the end of the year's curve; the
// curve itself and the marks' effects follow the records and the rules only.

export interface ProprietesGraphiquesResultats {
  donnees: DonneesResultats;
  regles: ReglesResultats;
  /** With the fictive marks, as the tables show them. */
  resultats: Resultats;
  fictives: NotesFictives;
}

export default function GraphiquesResultats({ donnees, regles, resultats, fictives }: ProprietesGraphiquesResultats) {
  const barres = barresSemestres(resultats);
  const evolution = useMemo(() => evolutionAnnee(donnees, regles), [donnees, regles]);
  // one unit computed per fictive mark of the year: cheap enough for every keystroke
  const fictive = evolution ? moyenneAvecFictives(evolution, regles, fictives) : null;

  // the same list from one keystroke to the next keeps the chart's props equal
  const cleSemestres = semestresNotes(resultats).join('\n');
  const semestres = useMemo(() => (cleSemestres === '' ? [] : cleSemestres.split('\n')), [cleSemestres]);
  const [choisi, setChoisi] = useState<string | null>(null);
  const semestre = choisi !== null && semestres.includes(choisi) ? choisi : semestres.at(-1);
  const effets = useMemo(
    () => (semestre === undefined ? null : effetsNotes(donnees, regles, semestre)),
    [donnees, regles, semestre],
  );

  return (
    <section className="velkor-graphiques-resultats" aria-labelledby="titre-graphiques-resultats">
      <h2 id="titre-graphiques-resultats">{TG.section}</h2>
      <div className="velkor-grille-graphiques">
        <GraphiqueSemestres barres={barres} seuil={regles.noteValidation} />
        {evolution && evolution.points.length > 0 && (
          <GraphiqueEvolution
            annee={evolution.annee}
            points={evolution.points}
            sansDate={evolution.sansDate}
            fictive={fictive}
            seuil={regles.noteValidation}
          />
        )}
        {effets && <GraphiqueEffets effets={effets} semestres={semestres} surChoix={setChoisi} />}
      </div>
    </section>
  );
}
