// The dashboard's "À venir": today's classes in time order, then homework, exams and fee
// deadlines of the next seven days, and what is past and not done (homework not handed in,
// a fee still to pay) as late. All pure.

import { comparerFr, type ElementAgenda } from './agenda';

export const HORIZON_A_VENIR = 7;

export interface EcheanceAVenir {
  element: ElementAgenda;
  /** Days from today: negative when late. */
  ecart: number;
  enRetard: boolean;
}

export interface AVenir {
  coursDuJour: ElementAgenda[];
  echeances: EcheanceAVenir[];
}

const debutDe = (e: ElementAgenda) => e.horaire?.debut ?? Number.MAX_SAFE_INTEGER;

export function aVenir(elements: readonly ElementAgenda[], aujourdhui: number, horizon = HORIZON_A_VENIR): AVenir {
  const coursDuJour: ElementAgenda[] = [];
  const echeances: EcheanceAVenir[] = [];
  for (const element of elements) {
    const ecart = element.jour - aujourdhui;
    if (element.genre === 'seance') {
      if (ecart === 0) coursDuJour.push(element);
      continue;
    }
    // an exam that has passed is not "late": there is nothing left to do for it
    const enRetard = ecart < 0 && !element.fait && element.genre !== 'examen';
    if (enRetard || (ecart >= 0 && ecart <= horizon && !(element.genre === 'devoir' && element.fait))) {
      echeances.push({ element, ecart, enRetard });
    }
  }
  coursDuJour.sort((a, b) => debutDe(a) - debutDe(b) || comparerFr(a.titre, b.titre));
  echeances.sort(
    (a, b) => a.ecart - b.ecart || debutDe(a.element) - debutDe(b.element) || comparerFr(a.element.titre, b.element.titre),
  );
  return { coursDuJour, echeances };
}

/** "en retard", "aujourd'hui", "demain", "dans N jours". */
export function quand(echeance: Pick<EcheanceAVenir, 'ecart' | 'enRetard'>): string {
  if (echeance.enRetard) return 'en retard';
  if (echeance.ecart === 0) return "aujourd'hui";
  if (echeance.ecart === 1) return 'demain';
  return `dans ${echeance.ecart} jours`;
}
