import { scaleBand, scaleLinear } from '@visx/scale';
import { Bar, Line } from '@visx/shape';
import { memo } from 'react';
import { Axe } from '../ui/graphiques/Axes';
import { CadreGraphique, useLargeurZone } from '../ui/graphiques/CadreGraphique';
import { ElementActif, SvgGraphique, Texte } from '../ui/graphiques/Dessin';
import { HABILLAGE_ECRAN, type Habillage } from '../ui/graphiques/habillage';
import { ecartFr, nombreFr } from '../ui/graphiques/format';
import type { EffetNote, EffetsSemestre } from './graphiques';
import { textesGraphiques as TG } from './textes-graphiques';
import { textesResultats as T } from './textes';

// (c) What each mark of a semester does to its average: a bar from zero, to the right for a
// mark that raises it, to the left for one that lowers it, largest first, each named by the
// exam's reference.

const LIGNE = 26;
const MARGES = { haut: 6, droite: 44, bas: 22 };

const texteEffet = (e: EffetNote) => (e.effet === null ? TG.effets.sansEffet : ecartFr(e.effet));
const libelleEffet = (e: EffetNote) =>
  TG.effets.barre(e.reference, e.code, e.session, e.note === null ? T.vide : TG.sur20(nombreFr(e.note)), texteEffet(e));
/** Cut to what `largeur` holds, at about 0.62 of the font size a character. */
function abrege(texte: string, largeur: number, taille: number): string {
  const place = Math.max(6, Math.floor(largeur / (taille * 0.62)));
  return texte.length > place ? `${texte.slice(0, place - 1)}…` : texte;
}

export const hauteurEffets = (nombre: number) => MARGES.haut + Math.max(nombre, 1) * LIGNE + MARGES.bas;

export function DessinEffets({
  titre,
  effets,
  largeur,
  habillage,
}: {
  titre: string;
  effets: readonly EffetNote[];
  largeur: number;
  habillage: Habillage;
}) {
  const c = habillage.couleurs;
  const hauteur = hauteurEffets(effets.length);
  const gauche = Math.min(130, Math.round(largeur * 0.34));
  const droite = largeur - MARGES.droite;
  const bas = hauteur - MARGES.bas;
  const plus = Math.max(0.5, ...effets.map((e) => Math.abs(e.effet ?? 0)));
  const x = scaleLinear({ domain: [-plus, plus], range: [gauche + 36, droite], nice: true });
  const y = scaleBand({ domain: effets.map((e) => e.id), range: [MARGES.haut, bas], padding: 0.25 });
  const zero = x(0);
  return (
    <SvgGraphique largeur={largeur} hauteur={hauteur} habillage={habillage} titre={titre}>
      <Axe
        cote="bas"
        echelle={x}
        habillage={habillage}
        format={(v: number) => ecartFr(v)}
        position={bas}
        nombreGraduations={largeur < 480 ? 3 : 5}
      />
      {effets.map((e, rang) => {
        const haut = y(e.id) ?? 0;
        const milieu = haut + y.bandwidth() / 2;
        const bout = x(e.effet ?? 0);
        const positif = (e.effet ?? 0) >= 0;
        return (
          <ElementActif key={e.id} x={bout} y={haut} libelle={libelleEffet(e)} premier={rang === 0}>
            <Bar
              x={Math.min(zero, bout)}
              y={haut}
              width={Math.max(Math.abs(bout - zero), 1)}
              height={y.bandwidth()}
              fill={positif ? c.positif : c.negatif}
            />
            <Texte x={gauche} y={milieu} centre ancre="end" habillage={habillage}>
              {abrege(e.reference || e.code, gauche - 4, habillage.taille)}
            </Texte>
            <Texte
              x={positif ? bout + 4 : bout - 4}
              y={milieu}
              centre
              ancre={positif ? 'start' : 'end'}
              attenue
              habillage={habillage}
            >
              {e.effet === null ? T.vide : ecartFr(e.effet)}
            </Texte>
          </ElementActif>
        );
      })}
      <Line from={{ x: zero, y: MARGES.haut }} to={{ x: zero, y: bas }} stroke={c.attenue} strokeWidth={1} />
    </SvgGraphique>
  );
}

export const GraphiqueEffets = memo(function GraphiqueEffets({
  effets,
  semestres,
  surChoix,
}: {
  effets: EffetsSemestre;
  /** The semesters that can be chosen, in order. */
  semestres: readonly string[];
  surChoix: (libelle: string) => void;
}) {
  const [zone, largeur] = useLargeurZone();
  const resume =
    effets.effets.length === 0
      ? TG.effets.aucune
      : TG.effets.resume(
          effets.libelle,
          effets.moyenne === null ? T.vide : TG.sur20(nombreFr(effets.moyenne)),
          effets.effets.length,
        );
  return (
    <CadreGraphique
      id="graphique-effets"
      titre={TG.effets.titre}
      resume={resume}
      zone={zone}
      largeur={largeur}
      outils={
        <div className="velkor-champ velkor-graphique-choix">
          <label htmlFor="graphique-effets-semestre">{TG.effets.choix}</label>
          <select id="graphique-effets-semestre" value={effets.libelle} onChange={(e) => surChoix(e.target.value)}>
            {semestres.map((s) => (
              <option key={s} value={s}>
                {s}
              </option>
            ))}
          </select>
        </div>
      }
      tableaux={[
        {
          entetes: TG.effets.entetes,
          lignes: effets.effets.map((e) => [
            e.reference,
            e.code,
            e.session,
            e.note === null ? T.vide : nombreFr(e.note),
            texteEffet(e),
          ]),
        },
      ]}
    >
      {effets.effets.length > 0 && (
        <DessinEffets
          titre={`${TG.effets.titre} — ${effets.libelle}`}
          effets={effets.effets}
          largeur={largeur}
          habillage={HABILLAGE_ECRAN}
        />
      )}
    </CadreGraphique>
  );
});
