// Texts of the chart frame.

export const textesGraphiques = {
  donnees: 'Données du graphique',
  navigation: "Les flèches du clavier passent d'un point à l'autre.",
} as const;
