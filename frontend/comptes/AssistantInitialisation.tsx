import { useEffect, useState, type FormEvent } from 'react';
import type { Compte } from '../core/comptes';
import { CODE_PAYS_PAR_DEFAUT } from '../core/pays';
import { ecrireStockage, lireObjetLocal, supprimerStockage } from '../core/stockage-navigateur';
import { CarteAcces } from './CarteAcces';
import { creerProprietaire, PIN_VALIDE } from './session';
import { CLE_BROUILLON_ASSISTANT, nettoyerPin, textesAssistant as T } from './textes';
import { OptionsPays } from '../ui/OptionsPays';

// The first-start wizard: the owner's identifier and PIN, then the organisation. Every
// field but the PIN is kept in a draft as it is typed, so a closed window loses nothing;
// the PIN never touches storage.

interface Brouillon {
  etape: number;
  identifiant: string;
  nomOrganisme: string;
  paysCode: string;
  villeSignature: string;
  signataireNom: string;
  signataireFonction: string;
}

const brouillonInitial: Brouillon = {
  etape: 1,
  identifiant: 'proprietaire',
  nomOrganisme: '',
  paysCode: CODE_PAYS_PAR_DEFAUT,
  villeSignature: 'Brazzaville',
  signataireNom: '',
  signataireFonction: 'Le Directeur',
};

function lireBrouillon(): Brouillon {
  const stocke = lireObjetLocal(CLE_BROUILLON_ASSISTANT) ?? {};
  const brouillon = { ...brouillonInitial };
  for (const cle of Object.keys(brouillonInitial) as (keyof Brouillon)[]) {
    const valeur = stocke[cle];
    if (typeof valeur === typeof brouillonInitial[cle]) (brouillon as Record<string, unknown>)[cle] = valeur;
  }
  return brouillon;
}

export function AssistantInitialisation({ surCree }: { surCree: (compte: Compte) => void }) {
  const [brouillon, setBrouillon] = useState(lireBrouillon);
  const [pin, setPin] = useState('');
  const [erreur, setErreur] = useState('');
  const [enCours, setEnCours] = useState(false);
  const etape = brouillon.etape === 2 ? 2 : 1;

  useEffect(() => {
    ecrireStockage('local', CLE_BROUILLON_ASSISTANT, JSON.stringify(brouillon));
  }, [brouillon]);

  const changer = (cle: keyof Brouillon) => (valeur: string | number) => setBrouillon((b) => ({ ...b, [cle]: valeur }));

  async function soumettre(e?: FormEvent) {
    e?.preventDefault();
    if (enCours) return;
    const identifiant = brouillon.identifiant.trim();
    if (!identifiant) return setErreur(T.identifiantObligatoire);
    if (!PIN_VALIDE.test(pin)) return setErreur(T.pinInvalide);
    setErreur('');
    setEnCours(true);
    try {
      const compte = await creerProprietaire(identifiant, pin, brouillon);
      supprimerStockage('local', CLE_BROUILLON_ASSISTANT);
      surCree(compte);
    } catch (echec) {
      setErreur(T.echecCreation + (echec instanceof Error ? echec.message : String(echec)));
      setEnCours(false);
    }
  }

  const champTexte = (id: string, libelle: string, cle: keyof Brouillon) => (
    <div className="velkor-champ">
      <label htmlFor={id}>{libelle}</label>
      <input id={id} value={String(brouillon[cle])} onChange={(e) => changer(cle)(e.target.value)} />
    </div>
  );

  return (
    <CarteAcces
      sousTitre={T.sousTitre}
      erreur={erreur}
      surSoumettre={(e) => void soumettre(e)}
      actions={
        <div className="velkor-actions-acces">
          {etape === 1 ? (
            <button type="button" className="velkor-bouton" onClick={() => changer('etape')(2)}>
              {T.configurer}
            </button>
          ) : (
            <button type="button" className="velkor-bouton" onClick={() => changer('etape')(1)}>
              {T.precedent}
            </button>
          )}
          <button type="submit" className="velkor-bouton velkor-bouton-primaire" disabled={enCours}>
            {enCours ? T.creation : T.creer}
          </button>
        </div>
      }
    >
      {etape === 1 ? (
        <>
          {champTexte('assistant-identifiant', T.identifiant, 'identifiant')}
          <div className="velkor-champ">
            <label htmlFor="assistant-pin">{T.pin}</label>
            <input
              id="assistant-pin"
              type="password"
              inputMode="numeric"
              autoComplete="new-password"
              maxLength={6}
              value={pin}
              onChange={(e) => setPin(nettoyerPin(e.target.value))}
            />
          </div>
          <div className="velkor-champ">
            <label htmlFor="assistant-pays">{T.pays}</label>
            <select id="assistant-pays" value={brouillon.paysCode} onChange={(e) => changer('paysCode')(e.target.value)}>
              <OptionsPays />
            </select>
          </div>
        </>
      ) : (
        <>
          {champTexte('assistant-structure', T.nomStructure, 'nomOrganisme')}
          {champTexte('assistant-ville', T.ville, 'villeSignature')}
          {champTexte('assistant-signataire', T.signataire, 'signataireNom')}
          {champTexte('assistant-fonction', T.fonction, 'signataireFonction')}
        </>
      )}
    </CarteAcces>
  );
}
