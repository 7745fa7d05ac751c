import { useState, type FormEvent } from 'react';
import { lireNombre } from './calcul';
import type { ReglesResultats } from './regles';
import { textesResultats as T } from './textes';

// The owner's form for the calculation rules; the screen stores what it hands back.

const texteNote = (n: number | null) => (n === null ? '' : String(n).replace('.', ','));

export function FormulaireRegles({
  regles,
  enCours,
  surEnregistrer,
  surInvalide,
}: {
  regles: ReglesResultats;
  enCours: boolean;
  surEnregistrer: (regles: ReglesResultats) => void;
  surInvalide: () => void;
}) {
  const [validation, setValidation] = useState(texteNote(regles.noteValidation));
  const [rattrapage, setRattrapage] = useState(regles.regleRattrapage);
  const [annuelle, setAnnuelle] = useState(regles.compensationAnnuelle);
  const [eliminatoire, setEliminatoire] = useState(texteNote(regles.noteEliminatoire));

  function soumettre(evenement: FormEvent) {
    evenement.preventDefault();
    const noteValidation = lireNombre(validation);
    const noteEliminatoire = eliminatoire.trim() === '' ? null : lireNombre(eliminatoire);
    const dansBornes = (n: number | null) => n !== null && n >= 0 && n <= 20;
    if (!dansBornes(noteValidation) || (eliminatoire.trim() !== '' && !dansBornes(noteEliminatoire))) return surInvalide();
    surEnregistrer({
      noteValidation: noteValidation!,
      regleRattrapage: rattrapage,
      compensationAnnuelle: annuelle,
      noteEliminatoire,
    });
  }

  return (
    <form className="velkor-regles-resultats" onSubmit={soumettre}>
      <div className="velkor-champ">
        <label htmlFor="regle-validation">{T.noteValidation}</label>
        <input id="regle-validation" inputMode="decimal" value={validation} onChange={(e) => setValidation(e.target.value)} />
      </div>
      <div className="velkor-champ">
        <label htmlFor="regle-rattrapage">{T.regleRattrapage}</label>
        <select
          id="regle-rattrapage"
          value={rattrapage}
          onChange={(e) => setRattrapage(e.target.value === 'meilleure' ? 'meilleure' : 'remplacer')}
        >
          <option value="remplacer">{T.remplacer}</option>
          <option value="meilleure">{T.meilleure}</option>
        </select>
      </div>
      <div className="velkor-champ">
        <label htmlFor="regle-eliminatoire">{T.noteEliminatoire}</label>
        <input
          id="regle-eliminatoire"
          inputMode="decimal"
          value={eliminatoire}
          onChange={(e) => setEliminatoire(e.target.value)}
        />
      </div>
      <label className="velkor-case-regle">
        <input type="checkbox" checked={annuelle} onChange={(e) => setAnnuelle(e.target.checked)} />
        {T.compensationAnnuelle}
      </label>
      <button type="submit" className="velkor-bouton velkor-bouton-primaire" disabled={enCours}>
        {T.enregistrerRegles}
      </button>
    </form>
  );
}
