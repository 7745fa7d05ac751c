import { AxisBottom, AxisLeft, type AxisScale, type TickRendererProps } from '@visx/axis';
import type { Habillage } from './habillage';

// An axis of the charts, from the library's, in the charts' colours: ticks written by the
// caller's French formatter, labels as plain text (no nested SVG, which the PDF writer's
// reader would clip), the left axis' labels centred on their tick.

export function Axe<Valeur>({
  cote,
  echelle,
  habillage,
  format,
  position,
  nombreGraduations,
  valeurs,
}: {
  cote: 'gauche' | 'bas';
  echelle: AxisScale;
  habillage: Habillage;
  format: (valeur: Valeur) => string;
  /** Where the axis stands: the left edge of the plot, or its bottom. */
  position: number;
  nombreGraduations?: number;
  /** Ticks at these values rather than the scale's own. */
  valeurs?: Valeur[];
}) {
  const { attenue } = habillage.couleurs;
  const t = habillage.taille;
  // the library puts a bottom label's baseline one font size under its tick
  const graduation = ({ x, y, formattedValue }: TickRendererProps) =>
    cote === 'gauche' ? (
      <text x={x - 3} y={y + t * 0.35} textAnchor="end" fill={attenue}>
        {formattedValue ?? ''}
      </text>
    ) : (
      <text x={x} y={y} textAnchor="middle" fill={attenue}>
        {formattedValue ?? ''}
      </text>
    );
  const Composant = cote === 'gauche' ? AxisLeft : AxisBottom;
  return (
    <Composant
      scale={echelle}
      left={cote === 'gauche' ? position : undefined}
      top={cote === 'bas' ? position : undefined}
      numTicks={nombreGraduations}
      tickValues={valeurs}
      tickFormat={(v) => format(v as Valeur)}
      tickLength={4}
      stroke={attenue}
      tickStroke={attenue}
      tickLabelProps={{ fontSize: t }}
      tickComponent={graduation}
    />
  );
}
