import { Line } from '@visx/shape';
import type { scaleLinear } from '@visx/scale';
import { Axe } from '../ui/graphiques/Axes';
import { Texte } from '../ui/graphiques/Dessin';
import type { Habillage } from '../ui/graphiques/habillage';
import { nombreFr } from '../ui/graphiques/format';
import { textesGraphiques as T } from './textes-graphiques';

// The marks' scale shared by the semesters' bars and the year's curve: 0 to 20 on the left,
// a light line every 5 points, and the validation mark as a dashed line with its value in
// the right margin (`MARGE_DROITE_SUR_20`), where no mark can cover it.

export const MARGE_DROITE_SUR_20 = 36;

export const GRADUATIONS_SUR_20 = [0, 5, 10, 15, 20];

export function GrilleSur20({
  y,
  gauche,
  droite,
  seuil,
  habillage,
}: {
  y: ReturnType<typeof scaleLinear<number>>;
  gauche: number;
  droite: number;
  seuil: number;
  habillage: Habillage;
}) {
  const c = habillage.couleurs;
  return (
    <g>
      {GRADUATIONS_SUR_20.map((v) => (
        <Line key={v} from={{ x: gauche, y: y(v) }} to={{ x: droite, y: y(v) }} stroke={c.grille} strokeWidth={1} />
      ))}
      <Axe
        cote="gauche"
        echelle={y}
        habillage={habillage}
        format={(v: number) => nombreFr(v)}
        position={gauche}
        valeurs={GRADUATIONS_SUR_20}
      />
      <Line
        from={{ x: gauche, y: y(seuil) }}
        to={{ x: droite, y: y(seuil) }}
        stroke={c.attenue}
        strokeWidth={1.5}
        strokeDasharray="5 4"
      />
      <Texte x={droite + 4} y={y(seuil)} centre attenue habillage={habillage}>
        {T.semestres.seuil(nombreFr(seuil))}
      </Texte>
    </g>
  );
}
