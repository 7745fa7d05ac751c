import { useState } from 'react';
import { appliquerCalcules, valeursInitiales, type DefinitionModule, type ValeursFiche } from '../core/catalogue';
import { lireDateFr } from '../core/dates';
import { usePiegeFocus } from '../ui/piege-focus';
import { ChampFormulaire, GrilleChamps, useDisposition } from './Champs';
import { enTexte } from '../core/catalogue/presentation';
import { textesCreationRapide as T, textesFormulaire } from './textes';

// A record of another module created from a reference field without leaving the form:
// the referenced module's first six plain fields, at their defaults. The other fields
// keep their defaults (required amounts beyond the six stay empty until edited).

export const champsCreationRapide = (module: DefinitionModule) =>
  module.champs.filter((c) => c.type !== 'calcule' && c.type !== 'textarea').slice(0, 6);

/** The first problem of the shown fields, or null. */
export function verifierCreationRapide(module: DefinitionModule, valeurs: ValeursFiche): string | null {
  for (const champ of champsCreationRapide(module)) {
    const texte = enTexte(valeurs[champ.cle]).trim();
    if (champ.obligatoire && texte === '') return textesFormulaire.obligatoire(champ.libelle);
    if (champ.type === 'date' && texte !== '') {
      const lecture = lireDateFr(texte);
      if (!lecture.valide) return T.dateInvalide(champ.libelle, lecture.erreur);
    }
  }
  return null;
}

export function CreationRapide({
  module,
  devise,
  refus,
  surFermer,
  surCreer,
}: {
  module: DefinitionModule;
  devise: string;
  // the refusal text when the user may not create, else null
  refus: string | null;
  surFermer: () => void;
  // resolves to an error text, or null once created
  surCreer: (valeurs: ValeursFiche) => Promise<string | null>;
}) {
  const disposition = useDisposition();
  const [valeurs, setValeurs] = useState<ValeursFiche>(() => valeursInitiales(module));
  const [erreur, setErreur] = useState('');
  const [enCours, setEnCours] = useState(false);
  const dialogue = usePiegeFocus<HTMLDivElement>(surFermer);

  async function creer() {
    if (refus) return setErreur(refus);
    const probleme = verifierCreationRapide(module, valeurs);
    if (probleme) return setErreur(probleme);
    setEnCours(true);
    const echec = await surCreer({ ...appliquerCalcules(module, valeurs), est_exemple: false });
    setEnCours(false);
    if (echec) setErreur(echec);
  }

  return (
    <div className="velkor-voile">
      <div
        ref={dialogue}
        className="velkor-dialogue velkor-dialogue-large"
        role="dialog"
        aria-modal="true"
        aria-labelledby="creation-rapide-titre"
      >
        <div className="velkor-tete-dialogue">
          <h2 id="creation-rapide-titre">{T.titre(module.objetCentral)}</h2>
          <button type="button" className="velkor-bouton" onClick={surFermer}>
            {T.fermer}
          </button>
        </div>
        <GrilleChamps
          champs={champsCreationRapide(module)}
          devise={devise}
          disposition={disposition}
          rendre={(champ, compact) => (
            <ChampFormulaire
              prefixe={`rapide-${module.id}`}
              champ={champ}
              valeur={valeurs[champ.cle]}
              devise={devise}
              compact={compact}
              options={{ epure: true }}
              surChange={(v) => setValeurs((anciennes) => appliquerCalcules(module, { ...anciennes, [champ.cle]: v }))}
            />
          )}
        />
        {erreur && (
          <p className="velkor-erreur" role="alert">
            {erreur}
          </p>
        )}
        <div className="velkor-actions-dialogue">
          <button type="button" className="velkor-bouton" onClick={surFermer}>
            {T.annuler}
          </button>
          <button type="button" className="velkor-bouton velkor-bouton-primaire" disabled={enCours} onClick={() => void creer()}>
            {T.creer}
          </button>
        </div>
      </div>
    </div>
  );
}
