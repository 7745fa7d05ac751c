// Texts of the budget chart.

const pluriel = (n: number, un: string, plusieurs: string) => (n > 1 ? plusieurs : un);

export const textesBudget = {
  titre: 'Entrées, sorties et solde par mois',
  chargement: 'Préparation du graphique…',
  echec: "Le graphique du budget n'a pas pu s'afficher.",
  resume: (mois: number, debut: string, fin: string, solde: string) =>
    mois === 1
      ? `${debut} ; solde en fin de mois : ${solde}.`
      : `${mois} mois, de ${debut} à ${fin} ; solde à la fin de ${fin} : ${solde}.`,
  echeances: (n: number) =>
    ` ${n} ${pluriel(n, 'échéance de frais restant à payer est marquée', 'échéances de frais restant à payer sont marquées')} sur l'axe.`,
  sansDate: (n: number) =>
    ` ${n} ${pluriel(n, 'opération sans date lisible ne figure', 'opérations sans date lisible ne figurent')} pas sur le graphique.`,
  echecFrais: " Les échéances des frais n'ont pas pu être lues.",
  mois: (mois: string, entrees: string, sorties: string, solde: string) =>
    `${mois} : entrées ${entrees}, sorties ${sorties}, solde ${solde}`,
  echeance: (date: string, dossier: string, reste: string) => `Échéance du ${date}, ${dossier} : ${reste} à payer`,
  tableauMois: 'Par mois',
  entetesMois: ['Mois', 'Entrées', 'Sorties', 'Solde en fin de mois'],
  tableauEcheances: 'Échéances de frais restant à payer',
  entetesEcheances: ['Échéance', 'Dossier', 'Reste à payer'],
  legende: { entrees: 'Entrées', sorties: 'Sorties', solde: 'Solde en fin de mois', echeance: 'Échéance de frais à payer' },
} as const;
