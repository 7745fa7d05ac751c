import { curveLinear, curveStepAfter } from '@visx/curve';
import { scaleLinear, scaleUtc } from '@visx/scale';
import { LinePath } from '@visx/shape';
import { memo } from 'react';
import { dateIsoVersFr } from '../core/dates';
import { Axe } from '../ui/graphiques/Axes';
import { CadreGraphique, useLargeurZone } from '../ui/graphiques/CadreGraphique';
import { ElementActif, SvgGraphique, type Format } from '../ui/graphiques/Dessin';
import { HABILLAGE_ECRAN } from '../ui/graphiques/habillage';
import { dateAxeFr, nombreFr } from '../ui/graphiques/format';
import type { ElementLegende } from '../ui/graphiques/Legende';
import type { PointEvolution } from './graphiques';
import { GrilleSur20, MARGE_DROITE_SUR_20 } from './GraphiquesGrille';
import { textesGraphiques as TG } from './textes-graphiques';

// (b) The year's general average over time: a step after each exam date (the average holds
// until the next marks come), and, when fictive marks are typed for the year's units, a
// dashed segment to where they would take it.

const JOUR = 86_400_000;
const MARGES = { haut: 14, droite: MARGE_DROITE_SUR_20, bas: 22, gauche: 30 };
const instant = (iso: string) => Date.parse(`${iso}T00:00:00Z`);

const libellePoint = (p: PointEvolution) =>
  TG.evolution.point(dateIsoVersFr(p.date), TG.sur20(nombreFr(p.moyenne)), p.examens.join(', '));

interface Cadre extends Format {
  points: readonly PointEvolution[];
  seuil: number;
}

/**
 * The scales of a drawing. The time axis always keeps room after the last date for the
 * fictive marks (they have no date of their own), so that typing one moves no point.
 */
function echelles({ points, largeur, hauteur }: Cadre) {
  const premier = instant(points[0]?.date ?? '2000-01-01');
  const dernier = instant(points.at(-1)?.date ?? '2000-01-01');
  const etendue = dernier - premier;
  const apres = dernier + Math.max(14 * JOUR, etendue * 0.12);
  const debut = etendue === 0 ? premier - 15 * JOUR : premier;
  const x = scaleUtc({ domain: [new Date(debut), new Date(apres)], range: [MARGES.gauche + 6, largeur - MARGES.droite - 6] });
  const y = scaleLinear({ domain: [0, 20], range: [hauteur - MARGES.bas, MARGES.haut] });
  return {
    x,
    y,
    apres: x(new Date(apres)),
    px: (p: PointEvolution) => x(new Date(instant(p.date))),
    py: (p: PointEvolution) => y(p.moyenne),
  };
}

/** The stored marks' curve and its frame: drawn again only when the records or the size change, not on a keystroke. */
const FondEvolution = memo(function FondEvolution(cadre: Cadre) {
  const { points, seuil, largeur, hauteur, habillage } = cadre;
  const c = habillage.couleurs;
  const { x, y, px, py } = echelles(cadre);
  return (
    <g>
      <GrilleSur20 y={y} gauche={MARGES.gauche} droite={largeur - MARGES.droite} seuil={seuil} habillage={habillage} />
      <Axe
        cote="bas"
        echelle={x}
        habillage={habillage}
        format={dateAxeFr}
        position={hauteur - MARGES.bas}
        nombreGraduations={largeur < 480 ? 3 : 6}
      />
      <LinePath data={[...points]} x={px} y={py} curve={curveStepAfter} stroke={c.trait} strokeWidth={2} fill="none" />
      {points.map((p, rang) => (
        <ElementActif key={p.date} x={px(p)} y={py(p)} libelle={libellePoint(p)} premier={rang === 0}>
          <circle cx={px(p)} cy={py(p)} r={4} fill={c.trait} stroke={c.fond} strokeWidth={1} />
        </ElementActif>
      ))}
    </g>
  );
});

/** From the last date's average to the one the fictive marks give, dashed. */
function ContinuationFictive({ fictive, ...cadre }: Cadre & { fictive: number }) {
  const derniere = cadre.points.at(-1);
  if (!derniere) return null;
  const c = cadre.habillage.couleurs;
  const { y, apres, px, py } = echelles(cadre);
  const fin = { x: apres, y: y(fictive) };
  return (
    <g>
      <LinePath
        data={[{ x: px(derniere), y: py(derniere) }, fin]}
        x={(p) => p.x}
        y={(p) => p.y}
        curve={curveLinear}
        stroke={c.trait}
        strokeWidth={2}
        strokeDasharray="6 4"
        fill="none"
      />
      <ElementActif x={fin.x} y={fin.y} libelle={TG.evolution.pointFictif(TG.sur20(nombreFr(fictive)))} premier={false}>
        <circle cx={fin.x} cy={fin.y} r={4.5} fill={c.fond} stroke={c.trait} strokeWidth={2} />
      </ElementActif>
    </g>
  );
}

export function DessinEvolution({
  titre,
  fictive,
  ...cadre
}: Cadre & {
  titre: string;
  /** The average with the fictive marks; none when none is typed for the year. */
  fictive: number | null;
}) {
  return (
    <SvgGraphique largeur={cadre.largeur} hauteur={cadre.hauteur} habillage={cadre.habillage} titre={titre}>
      <FondEvolution {...cadre} />
      {fictive !== null && <ContinuationFictive fictive={fictive} {...cadre} />}
    </SvgGraphique>
  );
}

const HAUTEUR = 220;
const LEGENDE: readonly ElementLegende[] = [
  { libelle: TG.evolution.legende.reelle, couleur: 'trait', forme: 'trait' },
  { libelle: TG.evolution.legende.fictive, couleur: 'trait', forme: 'tirets' },
  { libelle: TG.evolution.legende.seuil, couleur: 'attenue', forme: 'tirets' },
];

export const GraphiqueEvolution = memo(function GraphiqueEvolution({
  annee,
  points,
  sansDate,
  fictive,
  seuil,
}: {
  annee: string;
  points: readonly PointEvolution[];
  sansDate: number;
  fictive: number | null;
  seuil: number;
}) {
  const [zone, largeur] = useLargeurZone();
  const titre = TG.evolution.titre(annee);
  const debut = points[0];
  const fin = points.at(-1);
  const resume =
    (debut && fin
      ? TG.evolution.resume(
          points.length,
          `${dateIsoVersFr(debut.date)} (${TG.sur20(nombreFr(debut.moyenne))})`,
          `${dateIsoVersFr(fin.date)} (${TG.sur20(nombreFr(fin.moyenne))})`,
        )
      : '') + (sansDate > 0 ? TG.evolution.sansDate(sansDate) : '');
  return (
    <CadreGraphique
      id="graphique-evolution"
      titre={titre}
      resume={resume.trim()}
      zone={zone}
      largeur={largeur}
      legende={LEGENDE}
      tableaux={[
        {
          entetes: TG.evolution.entetes,
          lignes: [
            ...points.map((p) => [dateIsoVersFr(p.date), nombreFr(p.moyenne), p.examens.join(', ')]),
            ...(fictive !== null ? [[TG.evolution.ligneFictive, nombreFr(fictive), '']] : []),
          ],
        },
      ]}
    >
      <DessinEvolution
        titre={titre}
        points={points}
        fictive={fictive}
        seuil={seuil}
        largeur={largeur}
        hauteur={HAUTEUR}
        habillage={HABILLAGE_ECRAN}
      />
    </CadreGraphique>
  );
});
