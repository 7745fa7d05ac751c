import { scaleBand, scaleLinear } from '@visx/scale';
import { Bar } from '@visx/shape';
import { memo } from 'react';
import { Axe } from '../ui/graphiques/Axes';
import { CadreGraphique, useLargeurZone } from '../ui/graphiques/CadreGraphique';
import { ElementActif, SvgGraphique, Texte, type Format } from '../ui/graphiques/Dessin';
import { HABILLAGE_ECRAN, type Couleurs } from '../ui/graphiques/habillage';
import { nombreFr } from '../ui/graphiques/format';
import type { ElementLegende } from '../ui/graphiques/Legende';
import type { EtatPeriode } from './calcul';
import type { BarreSemestre } from './graphiques';
import { GrilleSur20, MARGE_DROITE_SUR_20 } from './GraphiquesGrille';
import { textesGraphiques as TG } from './textes-graphiques';
import { textesResultats as T } from './textes';

// (a) Each semester's average as a bar over the marks' scale, coloured by its decision, the
// validation mark as a line; a semester whose average counts a fictive mark is drawn
// hollow with a dashed edge, as the fictive rows of the tables are set apart.

const COULEUR_ETAT: Readonly<Record<EtatPeriode, keyof Couleurs>> = {
  validee: 'positif',
  compensee: 'positif',
  'compensee-annee': 'positif',
  'non-validee': 'negatif',
  incomplete: 'neutre',
};

export const acquisSemestre = (etat: EtatPeriode) => COULEUR_ETAT[etat] === 'positif';

const libelleBarre = (b: BarreSemestre) =>
  TG.semestres.barre(b.libelle, b.moyenne === null ? T.vide : TG.sur20(nombreFr(b.moyenne)), T.etatsPeriode[b.etat], b.fictive);

const MARGES = { haut: 16, droite: MARGE_DROITE_SUR_20, bas: 22, gauche: 30 };
// a lone semester is a bar, not a wall
const LARGEUR_MAX_BARRE = 56;

function echelles(libelles: readonly string[], { largeur, hauteur }: Format) {
  const bas = hauteur - MARGES.bas;
  return {
    bas,
    x: scaleBand({ domain: [...libelles], range: [MARGES.gauche, largeur - MARGES.droite], padding: 0.3 }),
    y: scaleLinear({ domain: [0, 20], range: [bas, MARGES.haut] }),
  };
}

/**
 * The scale, the validation line and the semesters' names: drawn again only when the
 * semesters or the size change, not when a keystroke moves a bar. `semestres` holds each
 * one's label and short label, a tab between them, one a line.
 */
const FondSemestres = memo(function FondSemestres({
  semestres,
  seuil,
  ...format
}: Format & { semestres: string; seuil: number }) {
  const paires = semestres.split('\n').map((ligne) => ligne.split('\t') as [string, string]);
  const court = new Map(paires);
  const { x, y, bas } = echelles(
    paires.map(([libelle]) => libelle),
    format,
  );
  const { habillage } = format;
  return (
    <g>
      <GrilleSur20 y={y} gauche={MARGES.gauche} droite={format.largeur - MARGES.droite} seuil={seuil} habillage={habillage} />
      <Axe
        cote="bas"
        echelle={x}
        habillage={habillage}
        format={(libelle: string) => court.get(libelle) ?? libelle}
        position={bas}
      />
    </g>
  );
});

export function DessinSemestres({
  barres,
  seuil,
  ...format
}: Format & {
  barres: readonly BarreSemestre[];
  seuil: number;
}) {
  const { habillage } = format;
  const c = habillage.couleurs;
  const { x, y, bas } = echelles(
    barres.map((b) => b.libelle),
    format,
  );
  return (
    <SvgGraphique largeur={format.largeur} hauteur={format.hauteur} habillage={habillage} titre={TG.semestres.titre}>
      <FondSemestres semestres={barres.map((b) => `${b.libelle}\t${b.court}`).join('\n')} seuil={seuil} {...format} />
      {barres.map((b, rang) => {
        const largeurBarre = Math.min(x.bandwidth(), LARGEUR_MAX_BARRE);
        const milieu = (x(b.libelle) ?? 0) + x.bandwidth() / 2;
        const gauche = milieu - largeurBarre / 2;
        const haut = b.moyenne === null ? bas : y(b.moyenne);
        const couleur = c[COULEUR_ETAT[b.etat]];
        return (
          <ElementActif key={b.libelle} x={milieu} y={haut} libelle={libelleBarre(b)} premier={rang === 0}>
            <Bar
              x={gauche}
              y={haut}
              width={largeurBarre}
              height={Math.max(bas - haut, 1)}
              fill={b.fictive ? c.fond : couleur}
              stroke={couleur}
              strokeWidth={b.fictive ? 2 : 1}
              strokeDasharray={b.fictive ? '4 3' : undefined}
            />
            <Texte x={milieu} y={haut - 4} ancre="middle" habillage={habillage}>
              {b.moyenne === null ? T.vide : nombreFr(b.moyenne)}
            </Texte>
          </ElementActif>
        );
      })}
    </SvgGraphique>
  );
}

const HAUTEUR = 220;
const LEGENDE: readonly ElementLegende[] = [
  { libelle: TG.semestres.legende.acquis, couleur: 'positif', forme: 'carre' },
  { libelle: TG.semestres.legende.nonValide, couleur: 'negatif', forme: 'carre' },
  { libelle: TG.semestres.legende.incomplet, couleur: 'neutre', forme: 'carre' },
  { libelle: TG.semestres.avecFictives, couleur: 'attenue', forme: 'tirets' },
];

export const GraphiqueSemestres = memo(
  function GraphiqueSemestres({ barres, seuil }: { barres: readonly BarreSemestre[]; seuil: number }) {
    const [zone, largeur] = useLargeurZone();
    const avecMoyenne = barres.filter((b) => b.moyenne !== null);
    return (
      <CadreGraphique
        id="graphique-semestres"
        titre={TG.semestres.titre}
        resume={TG.semestres.resume(
          avecMoyenne.length,
          avecMoyenne.filter((b) => acquisSemestre(b.etat)).length,
          nombreFr(seuil),
        )}
        zone={zone}
        largeur={largeur}
        legende={LEGENDE}
        tableaux={[
          {
            entetes: TG.semestres.entetes,
            lignes: barres.map((b) => [
              b.libelle,
              b.moyenne === null ? T.vide : nombreFr(b.moyenne),
              T.etatsPeriode[b.etat] + (b.fictive ? ` (${TG.semestres.avecFictives.toLowerCase()})` : ''),
            ]),
          },
        ]}
      >
        <DessinSemestres barres={barres} seuil={seuil} largeur={largeur} hauteur={HAUTEUR} habillage={HABILLAGE_ECRAN} />
      </CadreGraphique>
    );
  },
  // each keystroke computes the bars anew; the chart is drawn again only when one changed
  (a, b) => a.seuil === b.seuil && JSON.stringify(a.barres) === JSON.stringify(b.barres),
);
