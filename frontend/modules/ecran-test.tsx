// What the component tests of a module screen share: the page reset before each test and
// the screen rendered as the shell renders it, for the owner by default.
import { cleanup, render } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeAll, beforeEach, vi } from 'vitest';
import { capacitesRole } from '../comptes/roles';
import { moduleParId } from '../core/catalogue';
import { STRUCTURE_PAR_DEFAUT } from '../core/structure';
import { FournisseurCouches } from '../ui/PileRetour';
import { EcranModule, type ProprietesEcranModule } from './EcranModule';
import { oublierEtatsListes } from './etat-liste';

/** A wide window, no stored choice, no remembered list; `avant` runs first (a fresh database). */
export function preparerEcrans(avant?: () => Promise<void>) {
  beforeAll(() => {
    window.scrollTo = () => undefined;
  });
  beforeEach(async () => {
    await avant?.();
    localStorage.clear();
    oublierEtatsListes();
    Object.defineProperty(window, 'innerWidth', { value: 1280, configurable: true });
  });
  afterEach(cleanup);
}

/** The screen of a module (teaching units unless said), with its callbacks as spies. */
export function rendreEcran(props: Partial<ProprietesEcranModule> = {}, strict = false) {
  const rappels = { surNonEnregistre: vi.fn(), surSousVue: vi.fn(), surFormation: vi.fn(), surDonneesChangees: vi.fn() };
  const role = props.role ?? 'proprietaire';
  const ecran = (
    <FournisseurCouches>
      <EcranModule
        module={moduleParId('module1')!}
        identifiant="admin"
        role={role}
        capacites={capacitesRole(role)}
        devise="FCFA"
        structure={STRUCTURE_PAR_DEFAUT}
        formation={false}
        {...rappels}
        {...props}
      />
    </FournisseurCouches>
  );
  render(strict ? <StrictMode>{ecran}</StrictMode> : ecran);
  return rappels;
}
