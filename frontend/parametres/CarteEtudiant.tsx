import type { ChampEtudiant, Structure } from '../core/structure';
import { anneeUniversitaireValide, CHAMPS_CARTE_ETUDIANT } from './etudiant';
import { textesEtudiant as T } from './textes';

// The student's name, number, institution, course and academic year, printed at the top
// of the results statement. Like the identity card, a keystroke changes the settings in
// memory and the button stores them; a year that is not "AAAA-AAAA" is told under its
// field as it is typed, and the screen refuses to store it.

const idChamp = (champ: ChampEtudiant) => `parametres-${champ}`;
const ID_AIDE_ANNEE = 'parametres-etudiant-annee-aide';

export function CarteEtudiant({
  structure,
  surChange,
  surEnregistrer,
}: {
  structure: Structure;
  surChange: (champ: ChampEtudiant, valeur: string) => void;
  surEnregistrer: () => void;
}) {
  const anneeInvalide = !anneeUniversitaireValide(structure.etudiantAnneeUniversitaire);
  return (
    <>
      <p className="velkor-explication-parametres">{T.explication}</p>
      <div className="velkor-grille-parametres velkor-champs-etudiant">
        {CHAMPS_CARTE_ETUDIANT.map(([champ, libelle]) => {
          const annee = champ === 'etudiantAnneeUniversitaire';
          const valeur = structure[champ];
          return (
            <div key={champ} className="velkor-champ velkor-plein-telephone">
              <label htmlFor={idChamp(champ)}>{libelle}</label>
              <input
                id={idChamp(champ)}
                type="text"
                value={typeof valeur === 'string' ? valeur : ''}
                onChange={(e) => surChange(champ, e.target.value)}
                {...(annee
                  ? { placeholder: '2026-2027', 'aria-describedby': ID_AIDE_ANNEE, 'aria-invalid': anneeInvalide || undefined }
                  : {})}
              />
              {annee && (
                <small id={ID_AIDE_ANNEE} className={anneeInvalide ? 'velkor-erreur' : 'velkor-aide-champ'}>
                  {anneeInvalide ? T.anneeAttendue : T.exempleAnnee}
                </small>
              )}
            </div>
          );
        })}
      </div>
      <div className="velkor-actions-carte">
        <button type="button" className="velkor-bouton velkor-bouton-primaire" onClick={surEnregistrer}>
          {T.enregistrer}
        </button>
      </div>
    </>
  );
}
