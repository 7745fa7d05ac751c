// @vitest-environment jsdom
import { cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { baseNeuve } from '../core/outils-test';
import { REGLAGES_RAPPELS_PAR_DEFAUT, type ServicesRappels } from './rappels';
import { enregistrerReglagesRappels, useRappels } from './useRappels';

// Services that count the looks at the settings (each run of the scheduler starts with one).
function services() {
  const compte = { lectures: 0 };
  const s: ServicesRappels = {
    maintenant: () => new Date(),
    lireReglages: async () => {
      compte.lectures++;
      return { ...REGLAGES_RAPPELS_PAR_DEFAUT, actif: false };
    },
    lireMemoire: async () => [],
    ecrireMemoire: async () => undefined,
    lireElements: async () => [],
    afficher: async () => undefined,
  };
  return { compte, s };
}

describe('useRappels', () => {
  beforeEach(() => baseNeuve());
  afterEach(() => {
    cleanup();
    delete window.__velkorHote;
  });

  it.each([
    ['without the host bridge', false, true],
    ["in a collaborator's session", true, false],
  ])('does nothing %s', async (_cas, pont, principal) => {
    if (pont) window.__velkorHote = { invoquer: async () => null };
    const { compte, s } = services();
    renderHook(() => useRappels(principal, s));
    await enregistrerReglagesRappels(REGLAGES_RAPPELS_PAR_DEFAUT);
    await new Promise((fin) => setTimeout(fin, 20));
    expect(compte.lectures).toBe(0);
  });

  it('runs on the main device in the desktop window, hears changed settings, and stops when unmounted', async () => {
    window.__velkorHote = { invoquer: async () => null };
    const { compte, s } = services();
    const { unmount } = renderHook(() => useRappels(true, s));
    await waitFor(() => expect(compte.lectures).toBe(1));
    await enregistrerReglagesRappels({ ...REGLAGES_RAPPELS_PAR_DEFAUT, heure: '09:00' });
    await waitFor(() => expect(compte.lectures).toBe(2));
    unmount();
    await enregistrerReglagesRappels(REGLAGES_RAPPELS_PAR_DEFAUT);
    await new Promise((fin) => setTimeout(fin, 20));
    expect(compte.lectures).toBe(2);
  });
});
