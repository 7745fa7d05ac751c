// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { catalogueModules } from '../core/catalogue';
import { editeur } from '../core/editeur';
import { iconeApplication, identiteApplication } from '../core/identite';
import { EcranAide, libellesObligatoires, PAGE_AIDE_RESULTATS, type PageAide } from './EcranAide';
import { EcranAPropos } from './EcranAPropos';
import { textesAide, textesAideResultats, textesAideWifi, textesAPropos } from './textes';

afterEach(cleanup);

function rendre(pageInitiale?: PageAide) {
  const surOuvrirModule = vi.fn();
  const surOuvrirFormation = vi.fn();
  render(
    <EcranAide
      modules={catalogueModules}
      surOuvrirModule={surOuvrirModule}
      surOuvrirFormation={surOuvrirFormation}
      pageInitiale={pageInitiale}
    />,
  );
  return { surOuvrirModule, surOuvrirFormation };
}

const pages = () => within(screen.getByRole('group', { name: textesAide.pages })).getAllByRole('button');

describe("l'aide interactive", () => {
  it('ouvre sur la prise en main, puis propose une page par module et la page du partage Wi-Fi', () => {
    const { surOuvrirFormation } = rendre();
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe(
      `Aide interactive hors ligne — ${identiteApplication.nom}`,
    );
    expect(pages().map((b) => b.textContent)).toEqual([
      'Prise en main',
      ...catalogueModules.map((m) => m.nomCourt || m.nom),
      textesAideResultats.page,
      textesAide.partageWifi,
    ]);
    expect(pages()[0]!.getAttribute('aria-pressed')).toBe('true');
    expect(screen.getAllByRole('heading', { level: 2 }).map((h) => h.textContent)).toEqual([
      '1. Travail 100 % hors ligne et données locales',
      '2. Sauvegardes chiffrées et sécurité',
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir la Formation' }));
    expect(surOuvrirFormation).toHaveBeenCalledOnce();
  });

  it.each(catalogueModules.map((m) => [m.nom, m] as const))(
    'la page « %s » cite ses champs obligatoires et ouvre le module',
    (_nom, module) => {
      const { surOuvrirModule } = rendre();
      fireEvent.click(pages().find((b) => b.textContent === (module.nomCourt || module.nom))!);
      const libelles = libellesObligatoires(module);
      expect(libelles.length).toBeGreaterThan(0);
      const etape = screen.getByText(
        (_, e) => e?.tagName === 'LI' && e.textContent.startsWith('Renseignez les champs obligatoires'),
      );
      expect(etape.textContent).toBe(`Renseignez les champs obligatoires : ${libelles.join(', ')}.`);
      expect(screen.getByText((_, e) => e?.tagName === 'P' && e.textContent.startsWith('Objet géré')).textContent).toBe(
        `Objet géré : ${module.objetCentral} · Document associé : ${module.documents[0]?.nom ?? 'Document A4'}.`,
      );
      fireEvent.click(screen.getByRole('button', { name: `Ouvrir ${module.nom}` }));
      expect(surOuvrirModule).toHaveBeenCalledWith(module.id);
    },
  );

  it('explique pourquoi un téléphone ne joint pas l’ordinateur', () => {
    rendre();
    fireEvent.click(pages().at(-1)!);
    for (const point of textesAideWifi.causes.points) expect(screen.getByText(point)).toBeTruthy();
  });

  it('ouverte sur la page des résultats par son identifiant : règles LMD et exemple chiffré', () => {
    rendre(PAGE_AIDE_RESULTATS);
    expect(screen.getByRole('button', { name: textesAideResultats.page }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.getAllByRole('heading', { level: 2 }).map((h) => h.textContent)).toEqual([
      "1. Moyenne d'une UE : les coefficients",
      '2. Rattrapage : remplacement ou meilleure note',
      "3. Compensation dans le semestre et dans l'année",
      '4. La note éliminatoire',
      '5. Les crédits',
      '6. Note requise et notes fictives',
      '7. Exemple pas à pas',
    ]);
    const exemple = screen.getByRole('table', { name: textesAideResultats.exemple.legende });
    expect(
      within(exemple)
        .getAllByRole('rowheader')
        .map((c) => c.textContent),
    ).toEqual(['Microéconomie (6)', 'Statistiques (4)']);
  });

  it('prend les quatre premiers champs quand aucun n’est obligatoire', () => {
    const module = { ...catalogueModules[0]!, champs: catalogueModules[0]!.champs.map((c) => ({ ...c, obligatoire: false })) };
    expect(libellesObligatoires(module)).toEqual(module.champs.slice(0, 4).map((c) => c.libelle));
  });
});

describe('à propos', () => {
  it("montre l'identité, la version publique et l'éditeur", () => {
    render(<EcranAPropos />);
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe(`À propos — ${identiteApplication.nom}`);
    expect(screen.getByText(identiteApplication.finalite)).toBeTruthy();
    expect(screen.getAllByText(identiteApplication.version, { exact: false }).length).toBeGreaterThanOrEqual(2);
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Éditeur officiel');
  });

  it("montre l'icône de l'application puis, sur sa tuile, le logo de la marque (pas l'icône une seconde fois)", () => {
    render(<EcranAPropos />);
    const source = (nom: string) => screen.getByRole('img', { name: nom }).getAttribute('src');
    expect(source(textesAPropos.iconeApplication(identiteApplication.nom))).toBe(iconeApplication);
    expect(source(textesAPropos.logoMarque)).toBe(editeur.logo);
    expect(editeur.logo).not.toBe(iconeApplication);
  });
});
