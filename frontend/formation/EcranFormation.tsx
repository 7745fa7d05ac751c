import { useEffect, useState, type FormEvent } from 'react';
import type { DefinitionModule } from '../core/catalogue';
import { evaluer, lireProgressions, questionsEvaluation, SEUIL_REUSSITE, type ProgressionLue } from '../core/formation';
import { identiteApplication } from '../core/identite';
import { lireFiches } from '../core/lecture';
import { CarteMessage } from '../ui/CarteMessage';
import { FenetreTitre } from './FenetreTitre';
import { textesFormationEcran as T } from './textes';
import { demandeCertificat, demandeDiplome, type DonneesTitre } from './titres';
import './formation.css';

// The training screen: one card per module with its training records and its mark, the
// five-question evaluation, and the diploma card once every module is passed. Open to
// every role; in a collaborator's browser the records and marks are that browser's own.

export interface ProprietesEcranFormation {
  modules: readonly DefinitionModule[];
  /** The learner: the signed-in account's full name. */
  apprenant: string;
  /** Sets training mode and opens the module. */
  surEntrainer: (moduleId: string) => void;
}

const raison = (erreur: unknown) => (erreur instanceof Error ? erreur.message : String(erreur));

/** The training records of each module's table, counted once when the screen opens. */
async function compterFichesFormation(modules: readonly DefinitionModule[]): Promise<Record<string, number>> {
  const listes = await Promise.all(modules.map((m) => lireFiches(m.table).catch(() => [])));
  return Object.fromEntries(modules.map((m, i) => [m.id, listes[i]!.filter((f) => f.est_formation === true).length]));
}

export function EcranFormation({ modules, apprenant, surEntrainer }: ProprietesEcranFormation) {
  const [progressions, setProgressions] = useState<Record<string, ProgressionLue>>({});
  const [fiches, setFiches] = useState<Record<string, number>>({});
  const [message, setMessage] = useState('');
  const [enCours, setEnCours] = useState<DefinitionModule | null>(null);
  const [reponses, setReponses] = useState<Record<string, number>>({});
  const [envoi, setEnvoi] = useState(false);
  const [titre, setTitre] = useState<DonneesTitre | null>(null);

  useEffect(() => {
    let actif = true;
    Promise.all([lireProgressions(apprenant), compterFichesFormation(modules)])
      .then(([lues, comptes]) => {
        if (!actif) return;
        setProgressions(lues);
        setFiches(comptes);
      })
      .catch((erreur: unknown) => actif && setMessage(T.lectureImpossible(raison(erreur))));
    return () => {
      actif = false;
    };
  }, [apprenant, modules]);

  const reussi = (id: string) => (progressions[id]?.note ?? -1) >= SEUIL_REUSSITE;
  const nombreReussis = modules.filter((m) => reussi(m.id)).length;

  function ouvrirEvaluation(module: DefinitionModule) {
    setEnCours(module);
    setReponses({});
    setMessage('');
  }

  async function corriger(e: FormEvent) {
    e.preventDefault();
    if (!enCours || envoi) return;
    setEnvoi(true);
    try {
      const resultat = await evaluer(enCours, apprenant, reponses);
      setMessage(resultat.message);
      if (resultat.ok) {
        const { note, date_reussite, date_delivrance, reference } = resultat.progression;
        setProgressions((p) => ({ ...p, [enCours.id]: { note, date_reussite, date_delivrance, reference } }));
        setEnCours(null);
        setReponses({});
      }
    } catch (erreur) {
      setMessage(T.enregistrementImpossible(raison(erreur)));
    } finally {
      setEnvoi(false);
    }
  }

  return (
    <section className="velkor-formation">
      <h1>{T.titre(identiteApplication.nom)}</h1>
      <p>{T.progression(apprenant, nombreReussis, modules.length)}</p>
      {message && <CarteMessage message={message} surFermer={() => setMessage('')} />}

      {enCours && (
        <form className="velkor-carte velkor-evaluation" onSubmit={(e) => void corriger(e)}>
          <h2>{T.titreEvaluation(enCours.nom)}</h2>
          {questionsEvaluation(enCours).map((question, i, toutes) => (
            <fieldset key={question.id}>
              <legend>{T.question(i + 1, toutes.length, question.enonce)}</legend>
              {question.options.map((option, index) => (
                <label key={option} className="velkor-option-evaluation">
                  <input
                    type="radio"
                    name={question.id}
                    checked={reponses[question.id] === index}
                    onChange={() => setReponses((r) => ({ ...r, [question.id]: index }))}
                  />
                  <span>{option}</span>
                </label>
              ))}
            </fieldset>
          ))}
          <div className="velkor-actions-formation">
            <button type="button" className="velkor-bouton" onClick={() => setEnCours(null)}>
              {T.annuler}
            </button>
            <button type="submit" className="velkor-bouton velkor-bouton-primaire" disabled={envoi}>
              {T.corriger}
            </button>
          </div>
        </form>
      )}

      <div className="velkor-cartes-formation">
        {modules.map((module) => {
          const note = progressions[module.id]?.note;
          const badge = note === undefined ? T.aCommencer : reussi(module.id) ? T.reussi : T.aReprendre;
          return (
            <article key={module.id} className="velkor-carte velkor-carte-formation">
              <h2>{module.nom}</h2>
              <p>{T.carte(module.objetCentral, fiches[module.id] ?? 0, note)}</p>
              <span
                className="velkor-badge-formation"
                data-etat={note === undefined ? 'nouveau' : reussi(module.id) ? 'reussi' : 'reprendre'}
              >
                {badge}
              </span>
              <div className="velkor-actions-formation">
                <button type="button" className="velkor-bouton" onClick={() => surEntrainer(module.id)}>
                  {T.entrainer}
                </button>
                <button type="button" className="velkor-bouton velkor-bouton-primaire" onClick={() => ouvrirEvaluation(module)}>
                  {T.evaluer}
                </button>
                {reussi(module.id) && (
                  <button
                    type="button"
                    className="velkor-bouton"
                    onClick={() => setTitre(demandeCertificat(apprenant, module.nom, progressions[module.id]!))}
                  >
                    {T.certificat}
                  </button>
                )}
              </div>
            </article>
          );
        })}
      </div>

      {modules.length > 0 && nombreReussis === modules.length && (
        <article className="velkor-carte velkor-carte-diplome">
          <h2>{T.diplomeAcquis}</h2>
          <p>{T.tousReussis(modules.length)}</p>
          <button
            type="button"
            className="velkor-bouton velkor-bouton-primaire"
            onClick={() => setTitre(demandeDiplome(apprenant))}
          >
            {T.ouvrirDiplome}
          </button>
        </article>
      )}
      {titre && <FenetreTitre titre={titre} surFermer={() => setTitre(null)} surMessage={setMessage} />}
    </section>
  );
}
