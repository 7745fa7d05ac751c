import type { FormEvent } from 'react';
import { optionsRoleEquipe } from '../comptes/roles';
import type { RoleCollaborateur } from '../core/equipe';
import { chiffresSeulement, type SaisieCollaborateur } from './saisie-collaborateur';
import { textesCreation as T } from './textes';

// The creation form. It shows no error of its own: the screen checks the whole form on
// submit and reports one combined message.

type ChampTexte = Exclude<keyof SaisieCollaborateur, 'role'>;

interface DefinitionChamp {
  champ: ChampTexte;
  libelle: string;
  attributs: {
    type: 'text' | 'password' | 'tel';
    inputMode?: 'numeric' | 'tel';
    autoComplete: string;
    placeholder?: string;
  };
}

const AVANT_ROLE: readonly DefinitionChamp[] = [
  { champ: 'nomComplet', libelle: T.nomComplet, attributs: { type: 'text', autoComplete: 'off' } },
  { champ: 'identifiant', libelle: T.identifiant, attributs: { type: 'text', autoComplete: 'off' } },
  {
    champ: 'motDePasse',
    libelle: T.motDePasse,
    attributs: { type: 'password', autoComplete: 'new-password', placeholder: T.motDePasseIndice },
  },
  { champ: 'pin', libelle: T.pin, attributs: { type: 'password', inputMode: 'numeric', autoComplete: 'new-password' } },
];

const APRES_ROLE: readonly DefinitionChamp[] = [
  { champ: 'whatsapp', libelle: T.whatsapp, attributs: { type: 'tel', inputMode: 'tel', autoComplete: 'off' } },
  { champ: 'nomWifi', libelle: T.nomWifi, attributs: { type: 'text', autoComplete: 'off' } },
];

export function FormulaireCollaborateur({
  saisie,
  occupe,
  surSaisie,
  surCreer,
}: {
  saisie: SaisieCollaborateur;
  /** A creation is under way: the button waits. */
  occupe: boolean;
  surSaisie: (saisie: SaisieCollaborateur) => void;
  surCreer: () => void;
}) {
  function champ({ champ: nom, libelle, attributs }: DefinitionChamp) {
    const id = `equipe-${nom}`;
    return (
      <div key={nom} className="velkor-champ">
        <label htmlFor={id}>{libelle}</label>
        <input
          id={id}
          {...attributs}
          value={saisie[nom]}
          onChange={(e) => surSaisie({ ...saisie, [nom]: nom === 'pin' ? chiffresSeulement(e.target.value) : e.target.value })}
        />
      </div>
    );
  }

  function soumettre(e: FormEvent) {
    e.preventDefault();
    surCreer();
  }

  return (
    <form className="velkor-formulaire-equipe" onSubmit={soumettre} noValidate>
      <div className="velkor-grille-equipe">
        {AVANT_ROLE.map(champ)}
        <div className="velkor-champ velkor-champ-role">
          <label htmlFor="equipe-role">{T.role}</label>
          <select
            id="equipe-role"
            value={saisie.role}
            onChange={(e) => surSaisie({ ...saisie, role: e.target.value as RoleCollaborateur })}
          >
            {optionsRoleEquipe.map((option) => (
              <option key={option.valeur} value={option.valeur}>
                {option.texte}
              </option>
            ))}
          </select>
        </div>
        {APRES_ROLE.map(champ)}
      </div>
      <div className="velkor-actions-equipe">
        <button type="submit" className="velkor-bouton velkor-bouton-primaire" disabled={occupe}>
          {T.creer}
        </button>
        {/* the PIN and the password are each hashed 600 000 times: a second or so */}
        <span className="velkor-progression-equipe" aria-live="polite">
          {occupe ? T.enCours : ''}
        </span>
      </div>
    </form>
  );
}
