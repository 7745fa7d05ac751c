// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { usePiegeFocus } from './piege-focus';

afterEach(cleanup);

function Dialogue({ nom, surEchap, children }: { nom: string; surEchap: () => void; children?: ReactNode }) {
  const dialogue = usePiegeFocus<HTMLDivElement>(surEchap);
  return (
    <div ref={dialogue} role="dialog" aria-labelledby={`${nom}-titre`}>
      <h2 id={`${nom}-titre`}>{nom}</h2>
      {children}
    </div>
  );
}

/** A page with an opener; the dialog opens on its click and closes by `surEchap`. */
function Page({ contenu, surEchap = () => {} }: { contenu?: ReactNode; surEchap?: () => void }) {
  const [ouvert, setOuvert] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOuvert(true)}>
        Ouvrir
      </button>
      <button type="button">Ailleurs</button>
      {ouvert && (
        <Dialogue
          nom="Fenêtre"
          surEchap={() => {
            surEchap();
            setOuvert(false);
          }}
        >
          {contenu}
        </Dialogue>
      )}
    </>
  );
}

function ouvrir(contenu?: ReactNode, surEchap?: () => void) {
  render(<Page contenu={contenu} surEchap={surEchap} />);
  const ouvreur = screen.getByRole('button', { name: 'Ouvrir' });
  ouvreur.focus();
  fireEvent.click(ouvreur);
  return ouvreur;
}

const actif = () => document.activeElement;
const tab = (arriere = false) => fireEvent.keyDown(actif() ?? document.body, { key: 'Tab', shiftKey: arriere });

const controles = (
  <>
    <button type="button">Premier</button>
    <button type="button" disabled>
      Désactivé
    </button>
    <input aria-label="Champ" />
    <button type="button" tabIndex={-1}>
      Hors ordre
    </button>
    <div hidden>
      <button type="button">Caché</button>
    </div>
    <button type="button">Dernier</button>
  </>
);

describe('le piège du focus d’une fenêtre', () => {
  it('entre sur le premier champ à l’ouverture', () => {
    ouvrir(controles);
    expect(actif()).toBe(screen.getByLabelText('Champ'));
  });

  it('sans champ, entre sur le titre, rendu focalisable hors de l’ordre de tabulation', () => {
    ouvrir(<button type="button">Seul</button>);
    const titre = screen.getByRole('heading', { name: 'Fenêtre' });
    expect(actif()).toBe(titre);
    expect(titre.tabIndex).toBe(-1);
  });

  it('Tab et Maj+Tab font le tour des contrôles atteignables sans sortir', () => {
    ouvrir(controles);
    screen.getByRole('button', { name: 'Dernier' }).focus();
    tab();
    expect(actif()).toBe(screen.getByRole('button', { name: 'Premier' }));
    tab(true);
    expect(actif()).toBe(screen.getByRole('button', { name: 'Dernier' }));
  });

  it('depuis le titre, Tab va au contrôle suivant et Maj+Tab au dernier', () => {
    ouvrir(<button type="button">Seul</button>);
    tab();
    expect(actif()).toBe(screen.getByRole('button', { name: 'Seul' }));
    screen.getByRole('heading').focus();
    tab(true);
    expect(actif()).toBe(screen.getByRole('button', { name: 'Seul' }));
  });

  it('ramène dans la fenêtre un focus parti au dehors', () => {
    ouvrir(controles);
    screen.getByRole('button', { name: 'Ailleurs' }).focus();
    tab();
    expect(actif()).toBe(screen.getByRole('button', { name: 'Premier' }));
  });

  it('sans contrôle atteignable, Tab reste sur le titre', () => {
    ouvrir();
    tab();
    expect(actif()).toBe(screen.getByRole('heading'));
  });

  it('Échap ferme comme le bouton de fermeture, et le focus revient à l’ouvreur', () => {
    const surEchap = vi.fn();
    const ouvreur = ouvrir(controles, surEchap);
    fireEvent.keyDown(actif()!, { key: 'Escape' });
    expect(surEchap).toHaveBeenCalledOnce();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(actif()).toBe(ouvreur);
  });

  it('une fenêtre ouverte après que son bouton a perdu le focus (désactivé le temps du travail) le lui rend', () => {
    render(<Page />);
    const ouvreur = screen.getByRole('button', { name: 'Ouvrir' });
    ouvreur.focus();
    ouvreur.blur();
    expect(actif()).toBe(document.body);
    fireEvent.click(ouvreur);
    fireEvent.keyDown(actif()!, { key: 'Escape' });
    expect(actif()).toBe(ouvreur);
  });

  it('une touche déjà traitée (calendrier, liste déroulante) ne ferme rien', () => {
    const surEchap = vi.fn();
    ouvrir(<input aria-label="Champ" onKeyDown={(e) => e.preventDefault()} />, surEchap);
    fireEvent.keyDown(screen.getByLabelText('Champ'), { key: 'Escape' });
    expect(surEchap).not.toHaveBeenCalled();
  });

  it('seule la dernière fenêtre ouverte répond ; sa fermeture rend le focus à son ouvreur dans la première', () => {
    const externe = vi.fn();
    function Imbriquee() {
      const [ouverte, setOuverte] = useState(false);
      return (
        <>
          <button type="button" onClick={() => setOuverte(true)}>
            Calendrier
          </button>
          {ouverte && (
            <Dialogue nom="Interne" surEchap={() => setOuverte(false)}>
              <button type="button">Jour</button>
            </Dialogue>
          )}
        </>
      );
    }
    ouvrir(<Imbriquee />, externe);
    const calendrier = screen.getByRole('button', { name: 'Calendrier' });
    calendrier.focus();
    fireEvent.click(calendrier);
    expect(actif()).toBe(screen.getByRole('heading', { name: 'Interne' }));
    tab();
    tab();
    expect(actif()).toBe(screen.getByRole('button', { name: 'Jour' }));

    fireEvent.keyDown(actif()!, { key: 'Escape' });
    expect(externe).not.toHaveBeenCalled();
    expect(screen.queryByRole('heading', { name: 'Interne' })).toBeNull();
    expect(actif()).toBe(calendrier);
    fireEvent.keyDown(actif()!, { key: 'Escape' });
    expect(externe).toHaveBeenCalledOnce();
  });

  it('ne reprend pas le focus que la fermeture a donné ailleurs exprès', () => {
    function Page2() {
      const [ouvert, setOuvert] = useState(false);
      return (
        <>
          <button type="button" onClick={() => setOuvert(true)}>
            Ouvrir
          </button>
          <input aria-label="Suite" />
          {ouvert && (
            <Dialogue nom="F" surEchap={() => {}}>
              <button
                type="button"
                onClick={() => {
                  screen.getByLabelText('Suite').focus();
                  setOuvert(false);
                }}
              >
                Continuer
              </button>
            </Dialogue>
          )}
        </>
      );
    }
    render(<Page2 />);
    screen.getByRole('button', { name: 'Ouvrir' }).focus();
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir' }));
    fireEvent.click(screen.getByRole('button', { name: 'Continuer' }));
    expect(actif()).toBe(screen.getByLabelText('Suite'));
  });
});
