import { useEffect, useRef, type FormEvent } from 'react';
import type { DefinitionChamp, DefinitionModule } from '../core/catalogue';
import { moduleParTable } from '../core/catalogue';
import { Icone } from '../ui/Icone';
import { entrerDans } from '../ui/piege-focus';
import { Question } from '../ui/Question';
import { ChampDate } from './ChampDate';
import { ChampFormulaire, GrilleChamps, useDisposition } from './Champs';
import type { EtatFormulaire } from './etat-formulaire';
import { LimiteFiche } from './LimiteFiche';
import { textesRepetition as R } from './repetition';
import { textesFormulaire as T, textesQuestionFormulaire as Q } from './textes';

// The record form: one control per catalogue field, laid out by the window's band, the
// computed fields live, and the module's own unsaved-changes question. Its state lives
// in the module screen, which saves and leaves.

/** The form; editing a record that cannot be drawn, a message naming it. */
export function FormulaireFiche(props: Parameters<typeof ContenuFormulaire>[0]) {
  const { module, etat } = props;
  if (etat.idEdition === null) return <ContenuFormulaire {...props} />;
  return (
    <LimiteFiche module={module} fiche={{ ...etat.valeurs, id: etat.idEdition }} cle={etat.idEdition}>
      <ContenuFormulaire {...props} />
    </LimiteFiche>
  );
}

function ContenuFormulaire({
  module,
  etat,
  devise,
  peutEcrire,
  formation,
  suggestions,
  surChange,
  repetition,
  surEnregistrer,
  surAnnuler,
  surAbandonner,
  surContinuer,
  surEntrainer,
  surCreationRapide,
}: {
  module: DefinitionModule;
  etat: EtatFormulaire;
  devise: string;
  peutEcrire: boolean;
  formation: boolean;
  suggestions: (champ: DefinitionChamp) => readonly string[];
  surChange: (cle: string, valeur: unknown) => void;
  // a new session of a module with times: the weekly repeat's last date
  repetition?: { jusquau: string; erreur?: string; surChange: (jusquau: string) => void };
  surEnregistrer: () => void;
  surAnnuler: () => void;
  surAbandonner: () => void;
  surContinuer: () => void;
  surEntrainer: () => void;
  surCreationRapide: (champ: DefinitionChamp) => void;
}) {
  const disposition = useDisposition();
  const edition = etat.idEdition !== null;
  // a keyboard starts typing where the form begins
  const formulaire = useRef<HTMLFormElement>(null);
  useEffect(() => {
    if (formulaire.current) entrerDans(formulaire.current);
  }, []);

  function soumettre(e: FormEvent) {
    e.preventDefault();
    surEnregistrer();
  }

  return (
    <form ref={formulaire} className="velkor-carte-formulaire" noValidate onSubmit={soumettre} aria-labelledby="formulaire-titre">
      <div className="velkor-tete-formulaire">
        <h2 id="formulaire-titre">{edition ? T.modifierTitre(module.objetCentral) : T.enregistrerTitre(module.objetCentral)}</h2>
        {!edition && !formation && (
          <button type="button" className="velkor-bouton" onClick={surEntrainer}>
            <Icone nom="formation" />
            {T.entrainer}
          </button>
        )}
      </div>
      <GrilleChamps
        champs={module.champs}
        devise={devise}
        disposition={disposition}
        rendre={(champ, compact) => {
          const cible = champ.type === 'reference' && champ.reference ? moduleParTable(champ.reference) : undefined;
          return (
            <ChampFormulaire
              prefixe={`fiche-${module.id}`}
              champ={champ}
              valeur={etat.valeurs[champ.cle]}
              erreur={etat.erreurs[champ.cle]}
              devise={devise}
              compact={compact}
              options={{
                suggestions: champ.type === 'reference' ? suggestions(champ) : undefined,
                creationRapide:
                  cible && peutEcrire
                    ? { titre: T.creerRapidement(cible.objetCentral), surOuvrir: () => surCreationRapide(champ) }
                    : undefined,
              }}
              surChange={(v) => surChange(champ.cle, v)}
            />
          );
        }}
      />
      {repetition && (
        <div className="velkor-champ velkor-champ-fiche velkor-repetition" data-cle="repetition">
          <div className="velkor-entete-champ">
            <label htmlFor={`fiche-${module.id}-repetition`}>{R.libelle}</label>
          </div>
          <ChampDate
            id={`fiche-${module.id}-repetition`}
            libelle={R.libelle}
            obligatoire={false}
            valeur={repetition.jusquau}
            erreurEnregistrement={repetition.erreur}
            titre={R.indice}
            surChange={repetition.surChange}
          />
          <p className="velkor-indice">{R.indice}</p>
        </div>
      )}
      <div className="velkor-actions-formulaire">
        <button type="button" className="velkor-bouton" onClick={surAnnuler}>
          {T.annuler}
        </button>
        <button type="submit" className="velkor-bouton velkor-bouton-primaire" disabled={etat.enregistrement}>
          {edition ? T.mettreAJour : T.enregistrer}
        </button>
      </div>
      {etat.question && (
        <QuestionFormulaire surContinuer={surContinuer} surAbandonner={surAbandonner} surEnregistrer={surEnregistrer} />
      )}
    </form>
  );
}

function QuestionFormulaire({
  surContinuer,
  surAbandonner,
  surEnregistrer,
}: {
  surContinuer: () => void;
  surAbandonner: () => void;
  surEnregistrer: () => void;
}) {
  return (
    <Question
      id="question-formulaire"
      titre={Q.titre}
      surFermer={surContinuer}
      texte={Q.texte}
      boutons={
        <>
          <button type="button" className="velkor-bouton" onClick={surContinuer}>
            {Q.continuer}
          </button>
          <button type="button" className="velkor-bouton velkor-bouton-destructif" onClick={surAbandonner}>
            {Q.abandonner}
          </button>
          <button type="button" className="velkor-bouton velkor-bouton-primaire" onClick={surEnregistrer}>
            {Q.enregistrer}
          </button>
        </>
      }
    />
  );
}
