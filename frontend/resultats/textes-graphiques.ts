// Texts of the results charts, on screen and on the statement.

const pluriel = (n: number, un: string, plusieurs: string) => (n > 1 ? plusieurs : un);

export const textesGraphiques = {
  section: 'Graphiques',
  chargement: 'Préparation des graphiques…',
  echec: "Les graphiques n'ont pas pu s'afficher.",
  masquer: 'Masquer les graphiques',
  afficher: 'Afficher les graphiques',
  sur20: (note: string) => `${note}/20`,
  semestres: {
    titre: 'Moyenne de chaque semestre',
    resume: (avecMoyenne: number, acquis: number, seuil: string) =>
      avecMoyenne === 0
        ? "Aucun semestre n'a encore de moyenne."
        : `${avecMoyenne} ${pluriel(avecMoyenne, 'semestre a', 'semestres ont')} une moyenne, ${acquis} ${pluriel(acquis, 'est validé', 'sont validés')} ; la ligne marque la validation à ${seuil}/20.`,
    seuil: (seuil: string) => `${seuil}/20`,
    barre: (libelle: string, moyenne: string, decision: string, fictive: boolean) =>
      `${libelle} : ${moyenne}, ${decision}${fictive ? ' (avec notes fictives)' : ''}`,
    entetes: ['Semestre', 'Moyenne', 'Décision'],
    avecFictives: 'Avec notes fictives',
    legende: { acquis: 'Validé', nonValide: 'Non validé', incomplet: 'Incomplet' },
  },
  evolution: {
    titre: (annee: string) => `${annee} — moyenne générale au fil des épreuves`,
    resume: (points: number, debut: string, fin: string) =>
      `${points} ${pluriel(points, "date d'épreuve", "dates d'épreuves")} : de ${debut} à ${fin}.`,
    sansDate: (n: number) =>
      ` ${n} ${pluriel(n, 'note sans date lisible ne figure', 'notes sans date lisible ne figurent')} pas sur la courbe.`,
    point: (date: string, moyenne: string, examens: string) => `${date} : moyenne ${moyenne} après ${examens}`,
    pointFictif: (moyenne: string) => `Avec les notes fictives : ${moyenne}`,
    entetes: ['Date', 'Moyenne générale', 'Épreuves'],
    ligneFictive: 'Notes fictives',
    legende: { reelle: 'Moyenne après chaque date', fictive: 'Avec les notes fictives', seuil: 'Validation' },
  },
  effets: {
    titre: 'Effet de chaque note sur la moyenne du semestre',
    choix: 'Semestre',
    resume: (semestre: string, moyenne: string, notes: number) =>
      `${semestre} : moyenne ${moyenne} avec ${notes} ${pluriel(notes, 'note', 'notes')} ; chaque barre est la moyenne avec la note moins la moyenne sans elle.`,
    aucune: 'Aucune note enregistrée dans ce semestre.',
    barre: (reference: string, code: string, session: string, note: string, effet: string) =>
      `${reference} (${code}, ${session}, ${note}) : ${effet}`,
    sansEffet: 'seule note du semestre',
    entetes: ['Épreuve', 'UE', 'Session', 'Note', 'Effet'],
  },
  releve: {
    semestres: 'Moyenne de chaque semestre',
    evolution: (annee: string) => `${annee} — moyenne générale au fil des épreuves`,
  },
} as const;
