import { useRef, useState, type FormEvent } from 'react';
import type { Compte } from '../core/comptes';
import { CarteAcces } from './CarteAcces';
import { deverrouiller } from './session';
import { nettoyerPin, statutPin, textesVerrou as T } from './textes';

// The PIN lock screen. Any active account of the device unlocks it with its own PIN; the
// application then runs with that account's role.

function identifiantInitial(comptes: readonly Compte[]): string {
  const premier = comptes.find((c) => c.actif === true) ?? comptes[0];
  return premier ? String(premier.identifiant) : '';
}

export function EcranVerrou({
  comptes,
  raison,
  surDeverrouille,
}: {
  comptes: readonly Compte[];
  raison: string;
  surDeverrouille: (compte: Compte) => void;
}) {
  const actifs = comptes.filter((c) => c.actif === true);
  const [identifiant, setIdentifiant] = useState(() => identifiantInitial(comptes));
  const [pin, setPin] = useState('');
  const [erreur, setErreur] = useState('');
  const [verification, setVerification] = useState(false);
  const champPin = useRef<HTMLInputElement>(null);

  async function soumettre(e: FormEvent) {
    e.preventDefault();
    if (verification) return;
    setVerification(true);
    const resultat = await deverrouiller(identifiant, pin).catch((echec: unknown) => ({
      ok: false as const,
      message: echec instanceof Error ? echec.message : String(echec),
      viderPin: false,
    }));
    setVerification(false);
    if (resultat.ok) return surDeverrouille(resultat.compte);
    setErreur(resultat.message);
    if (resultat.viderPin) setPin('');
    champPin.current?.focus();
  }

  return (
    <CarteAcces
      sousTitre={raison || T.sansRaison}
      erreur={erreur}
      surSoumettre={(e) => void soumettre(e)}
      actions={
        <button type="submit" className="velkor-bouton velkor-bouton-primaire" disabled={verification}>
          {verification ? T.verification : T.deverrouiller}
        </button>
      }
    >
      <div className="velkor-champ">
        <label htmlFor="verrou-compte">{T.compte}</label>
        {actifs.length > 1 ? (
          <select
            id="verrou-compte"
            value={identifiant}
            onChange={(e) => {
              setIdentifiant(e.target.value);
              setErreur('');
            }}
          >
            {actifs.map((c) => (
              <option key={c.id} value={String(c.identifiant)}>
                {`${c.nom_complet} (${c.identifiant})`}
              </option>
            ))}
          </select>
        ) : (
          <input
            id="verrou-compte"
            autoComplete="username"
            value={identifiant}
            onChange={(e) => {
              setIdentifiant(e.target.value);
              setErreur('');
            }}
          />
        )}
      </div>
      <div className="velkor-champ">
        <label htmlFor="verrou-pin">{T.pin}</label>
        <input
          id="verrou-pin"
          ref={champPin}
          type="password"
          inputMode="numeric"
          autoComplete="current-password"
          placeholder={T.indicePin}
          maxLength={6}
          autoFocus
          value={pin}
          onChange={(e) => {
            setPin(nettoyerPin(e.target.value));
            setErreur('');
          }}
        />
        <div className="velkor-points-pin" aria-hidden="true">
          {Array.from({ length: 6 }, (_, i) => (
            <span key={i} className={i < pin.length ? 'velkor-point-plein' : 'velkor-point'} />
          ))}
        </div>
        <p className="velkor-statut-pin" aria-live="polite">
          {statutPin(pin.length, verification)}
        </p>
      </div>
    </CarteAcces>
  );
}
