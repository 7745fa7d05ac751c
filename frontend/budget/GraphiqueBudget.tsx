import { scaleBand, scaleLinear } from '@visx/scale';
import { Bar, Line, LinePath } from '@visx/shape';
import { memo } from 'react';
import { dateIsoVersFr } from '../core/dates';
import { formaterMontant } from '../core/montants';
import { Axe } from '../ui/graphiques/Axes';
import { CadreGraphique, useLargeurZone } from '../ui/graphiques/CadreGraphique';
import { ElementActif, SvgGraphique, type Format } from '../ui/graphiques/Dessin';
import { HABILLAGE_ECRAN } from '../ui/graphiques/habillage';
import { moisFr, nombreCompactFr } from '../ui/graphiques/format';
import type { BudgetMensuel, EcheanceFrais, MoisBudget } from './budget-mensuel';
import { textesBudget as T } from './textes';

// The budget by month: inflows and outflows side by side, the balance at each month's end
// as a line, and the fee deadlines with something left to pay as triangles on the time
// axis, at their day within the month.

const MARGES = { haut: 12, droite: 10, bas: 24, gauche: 46 };
const SENS = ['entrees', 'sorties'] as const;
const TRIANGLE = 7;
const LARGEUR_MAX_PAIRE = 64;

const libelleMois = (m: MoisBudget, devise: string) =>
  T.mois(
    moisFr(m.mois),
    formaterMontant(m.entrees, devise),
    formaterMontant(m.sorties, devise),
    formaterMontant(m.solde, devise),
  );
const dossier = (e: EcheanceFrais) => [e.reference, e.designation].filter(Boolean).join(' — ');
const libelleEcheance = (e: EcheanceFrais, devise: string) =>
  T.echeance(dateIsoVersFr(e.date), dossier(e), formaterMontant(e.reste, devise));

/** Where a day falls inside its month's band, as a fraction. */
function partDuMois(iso: string): number {
  const annee = Number(iso.slice(0, 4));
  const mois = Number(iso.slice(5, 7));
  const jours = new Date(Date.UTC(annee, mois, 0)).getUTCDate();
  return (Number(iso.slice(8, 10)) - 0.5) / jours;
}

export function DessinBudget({
  budget,
  devise,
  largeur,
  hauteur,
  habillage,
}: Format & {
  budget: BudgetMensuel;
  devise: string;
}) {
  const c = habillage.couleurs;
  const droite = largeur - MARGES.droite;
  const bas = hauteur - MARGES.bas;
  const { mois, moisAVenir, echeances } = budget;
  const axe = [...mois.map((m) => m.mois), ...moisAVenir];
  const x = scaleBand({ domain: axe, range: [MARGES.gauche, droite], paddingInner: 0.25, paddingOuter: 0.1 });
  // the two bars of a month keep a reading width when few months share the axis
  const paire = Math.min(x.bandwidth(), LARGEUR_MAX_PAIRE);
  const sens = scaleBand({
    domain: [...SENS],
    range: [(x.bandwidth() - paire) / 2, (x.bandwidth() + paire) / 2],
    padding: 0.08,
  });
  const valeurs = mois.flatMap((m) => [m.entrees, m.sorties, m.solde]);
  const y = scaleLinear({
    domain: [Math.min(0, ...valeurs), Math.max(1, ...valeurs)],
    range: [bas, MARGES.haut],
    nice: true,
  });
  const milieu = (m: string) => (x(m) ?? 0) + x.bandwidth() / 2;
  // one label every few months when they would not fit
  const pas = Math.max(1, Math.ceil((axe.length * 52) / (droite - MARGES.gauche)));
  return (
    <SvgGraphique largeur={largeur} hauteur={hauteur} habillage={habillage} titre={T.titre}>
      {y.ticks(4).map((v) => (
        <Line key={v} from={{ x: MARGES.gauche, y: y(v) }} to={{ x: droite, y: y(v) }} stroke={c.grille} strokeWidth={1} />
      ))}
      <Axe
        cote="gauche"
        echelle={y}
        habillage={habillage}
        format={nombreCompactFr}
        position={MARGES.gauche}
        nombreGraduations={4}
      />
      {mois.map((m, rang) => {
        const gauche = x(m.mois) ?? 0;
        return (
          <ElementActif
            key={m.mois}
            x={milieu(m.mois)}
            y={y(Math.max(m.entrees, m.sorties, m.solde, 0))}
            libelle={libelleMois(m, devise)}
            premier={rang === 0}
          >
            {/* the band itself, so that a month with nothing can still be pointed at */}
            <Bar x={gauche} y={MARGES.haut} width={x.bandwidth()} height={bas - MARGES.haut} fill="transparent" />
            {SENS.map((s) => {
              const haut = y(m[s]);
              return (
                <Bar
                  key={s}
                  x={gauche + (sens(s) ?? 0)}
                  y={Math.min(haut, y(0))}
                  width={sens.bandwidth()}
                  height={Math.abs(y(0) - haut)}
                  fill={s === 'entrees' ? c.positif : c.negatif}
                />
              );
            })}
          </ElementActif>
        );
      })}
      <Line from={{ x: MARGES.gauche, y: y(0) }} to={{ x: droite, y: y(0) }} stroke={c.attenue} strokeWidth={1} />
      <LinePath data={mois} x={(m) => milieu(m.mois)} y={(m) => y(m.solde)} stroke={c.trait} strokeWidth={2} fill="none" />
      {mois.map((m) => (
        <circle key={m.mois} cx={milieu(m.mois)} cy={y(m.solde)} r={3.5} fill={c.trait} stroke={c.fond} strokeWidth={1} />
      ))}
      <Axe
        cote="bas"
        echelle={x}
        habillage={habillage}
        format={(m: string) => moisFr(m, 'court')}
        position={bas}
        valeurs={axe.filter((_, i) => (axe.length - 1 - i) % pas === 0)}
      />
      {echeances.map((e) => {
        const ex = (x(e.date.slice(0, 7)) ?? 0) + partDuMois(e.date) * x.bandwidth();
        return (
          <ElementActif
            key={`${e.date}|${e.reference}`}
            x={ex}
            y={bas - TRIANGLE}
            libelle={libelleEcheance(e, devise)}
            premier={false}
          >
            <path
              d={`M${ex} ${bas - TRIANGLE * 1.6} L${ex + TRIANGLE} ${bas} L${ex - TRIANGLE} ${bas} Z`}
              fill={c.texte}
              stroke={c.fond}
              strokeWidth={1}
            />
          </ElementActif>
        );
      })}
    </SvgGraphique>
  );
}

const HAUTEUR = 240;

export const GraphiqueBudget = memo(function GraphiqueBudget({
  budget,
  devise,
  echecFrais,
}: {
  budget: BudgetMensuel;
  devise: string;
  /** The fees could not be read: no deadline is shown, and the caption says why. */
  echecFrais: boolean;
}) {
  const [zone, largeur] = useLargeurZone();
  const { mois, echeances, sansDate } = budget;
  const premier = mois[0]!;
  const dernier = mois.at(-1)!;
  const resume =
    T.resume(mois.length, moisFr(premier.mois), moisFr(dernier.mois), formaterMontant(dernier.solde, devise)) +
    (echeances.length > 0 ? T.echeances(echeances.length) : '') +
    (sansDate > 0 ? T.sansDate(sansDate) : '') +
    (echecFrais ? T.echecFrais : '');
  return (
    <CadreGraphique
      id="graphique-budget"
      titre={T.titre}
      resume={resume}
      zone={zone}
      largeur={largeur}
      legende={[
        { libelle: T.legende.entrees, couleur: 'positif', forme: 'carre' },
        { libelle: T.legende.sorties, couleur: 'negatif', forme: 'carre' },
        { libelle: T.legende.solde, couleur: 'trait', forme: 'trait' },
        ...(echeances.length > 0 ? [{ libelle: T.legende.echeance, couleur: 'texte' as const, forme: 'triangle' as const }] : []),
      ]}
      tableaux={[
        {
          titre: T.tableauMois,
          entetes: T.entetesMois,
          lignes: mois.map((m) => [
            moisFr(m.mois),
            formaterMontant(m.entrees, devise),
            formaterMontant(m.sorties, devise),
            formaterMontant(m.solde, devise),
          ]),
        },
        ...(echeances.length > 0
          ? [
              {
                titre: T.tableauEcheances,
                entetes: T.entetesEcheances,
                lignes: echeances.map((e) => [dateIsoVersFr(e.date), dossier(e), formaterMontant(e.reste, devise)]),
              },
            ]
          : []),
      ]}
    >
      <DessinBudget budget={budget} devise={devise} largeur={largeur} hauteur={HAUTEUR} habillage={HABILLAGE_ECRAN} />
    </CadreGraphique>
  );
});
