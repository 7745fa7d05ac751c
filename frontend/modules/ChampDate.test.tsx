// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { aujourdhuiFr } from '../core/dates';
import { PileCouches } from '../ui/couches';
import { FournisseurCouches } from '../ui/PileRetour';
import { ChampDate, joursDuMois } from './ChampDate';
import { textesDate as T } from './textes';

afterEach(cleanup);

// the stack of open layers the calendar registers with
let pile: PileCouches;
beforeEach(() => {
  pile = new PileCouches();
});

function Champ({ initiale = '', obligatoire = false }: { initiale?: string; obligatoire?: boolean }) {
  const [valeur, setValeur] = useState(initiale);
  return (
    <FournisseurCouches pile={pile}>
      <label htmlFor="d">Date épreuve</label>
      <ChampDate id="d" libelle="Date épreuve" obligatoire={obligatoire} valeur={valeur} surChange={setValeur} />
      <button type="button">ailleurs</button>
    </FournisseurCouches>
  );
}

const saisie = () => screen.getByLabelText<HTMLInputElement>('Date épreuve');
const taper = (texte: string) => fireEvent.change(saisie(), { target: { value: texte } });
const ouvrirCalendrier = () => fireEvent.click(screen.getByRole('button', { name: T.ouvrirCalendrier('Date épreuve') }));
const annee = () => screen.getByLabelText<HTMLSelectElement>(T.choixAnnee).value;

describe('la saisie au clavier', () => {
  it('masque en direct et vérifie progressivement', () => {
    render(<Champ />);
    let texte = '';
    for (const chiffre of ['2', '3', '1']) {
      texte += chiffre;
      taper(texte);
      texte = saisie().value;
    }
    expect(saisie().value).toBe('23/1');
    taper('32');
    expect(screen.getByText('Le jour doit être compris entre 01 et 31.')).toBeTruthy();
    taper('31/02/202');
    expect(screen.queryByText(/n'existe pas/)).toBeNull();
    taper('31/02/2026');
    expect(screen.getByText("La date 31/02/2026 n'existe pas dans le calendrier.")).toBeTruthy();
    taper('2026-11-20T10:00:00Z');
    expect(saisie().value).toBe('20/11/2026');
    expect(screen.queryByText(/n'existe pas/)).toBeNull();
  });

  it('en quittant le champ : obligatoire quand il est vide et requis, format sinon', () => {
    render(<Champ obligatoire />);
    fireEvent.blur(saisie());
    expect(screen.getByText('La date est obligatoire (format JJ/MM/AAAA).')).toBeTruthy();
    taper('5/11/2026');
    fireEvent.blur(saisie());
    expect(screen.getByText('Format attendu : JJ/MM/AAAA (ex. 20/11/2026).')).toBeTruthy();
  });

  it('un double clic sélectionne le jour, le mois ou l’année sous le curseur', () => {
    render(<Champ initiale="20/11/2026" />);
    for (const [curseur, attendu] of [
      [1, [0, 2]],
      [4, [3, 5]],
      [8, [6, 10]],
    ] as const) {
      saisie().setSelectionRange(curseur, curseur);
      fireEvent.doubleClick(saisie());
      expect([saisie().selectionStart, saisie().selectionEnd]).toEqual(attendu);
    }
  });
});

describe('le calendrier', () => {
  it('s’ouvre sur le mois de la date, de 1920 à 2050 par pas de dix ans', () => {
    render(<Champ initiale="15/03/1925" />);
    ouvrirCalendrier();
    expect(annee()).toBe('1925');
    expect(screen.getByLabelText<HTMLSelectElement>(T.choixMois).value).toBe('2');
    expect(screen.getByRole('button', { name: '15/03/1925', pressed: true })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: T.moinsDix }));
    expect(annee()).toBe('1920');
    fireEvent.change(screen.getByLabelText(T.choixAnnee), { target: { value: '2045' } });
    fireEvent.click(screen.getByRole('button', { name: T.plusDix }));
    expect(annee()).toBe('2050');
    fireEvent.click(screen.getByRole('button', { name: '07/03/2050' }));
    expect(saisie().value).toBe('07/03/2050');
    expect(screen.queryByLabelText(T.choixAnnee)).toBeNull();
  });

  it('« Aujourd’hui », Échap, un clic dehors et la demande de retour le ferment ; il compte comme couche ouverte', () => {
    render(<Champ />);
    ouvrirCalendrier();
    expect(pile.ouverte('calendrier')).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: T.aujourdhui }));
    expect(saisie().value).toBe(aujourdhuiFr());
    expect(pile.ouverte('calendrier')).toBe(false);

    ouvrirCalendrier();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByLabelText(T.choixAnnee)).toBeNull();
    ouvrirCalendrier();
    fireEvent.pointerDown(screen.getByRole('button', { name: 'ailleurs' }));
    expect(screen.queryByLabelText(T.choixAnnee)).toBeNull();
    ouvrirCalendrier();
    act(() => void window.dispatchEvent(new Event('velkor-back-cal')));
    expect(screen.queryByLabelText(T.choixAnnee)).toBeNull();
    expect(pile.ouverte('calendrier')).toBe(false);
  });

  it('des cases vides avant le 1er selon son jour depuis lundi', () => {
    // 1 February 2026 is a Sunday, 1 June 2026 a Monday
    expect(joursDuMois(2026, 1).slice(0, 7)).toEqual([null, null, null, null, null, null, 1]);
    expect(joursDuMois(2026, 5)[0]).toBe(1);
    expect(joursDuMois(2024, 1).at(-1)).toBe(29);
  });
});
