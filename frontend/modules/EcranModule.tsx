import type { Capacites } from '../comptes/roles';
import type { DefinitionModule } from '../core/catalogue';
import type { Structure } from '../core/structure';

// What the shell hands to a module's screen, and what the screen reports back: its
// sub-view and title, whether its form holds unsaved changes, a request to practise on
// its form, and a change of data (the shell recounts).
export type SousVue = 'liste' | 'formulaire' | 'fiche';

export interface ProprietesEcranModule {
  module: DefinitionModule;
  identifiant: string;
  role: string;
  capacites: Capacites;
  devise: string;
  structure: Structure;
  formation: boolean;
  surNonEnregistre: (nonEnregistre: boolean) => void;
  surSousVue: (sousVue: SousVue, titre: string) => void;
  surFormation: () => void;
  surDonneesChangees: () => void;
}

export function EcranModule({ module }: ProprietesEcranModule) {
  return (
    <section className="velkor-ecran-module">
      <h1>{module.nom}</h1>
    </section>
  );
}
