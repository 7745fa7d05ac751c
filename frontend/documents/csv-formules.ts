// Texts a spreadsheet would take for a formula. A cell beginning with "=", "+", "-", "@",
// a tab or a carriage return is evaluated when the file is opened (=HYPERLINK(…), or a
// command through a dynamic link), and any writer — a collaborator included — can store
// such a text. The export writes it behind an apostrophe, which spreadsheets take as
// "this is text" and do not show; the application's own import takes that apostrophe off
// again, so a file exported and imported back holds the stored texts unchanged. A text
// that already begins with apostrophes before such a character gets one more, so that
// the import's removal of one gives it back as it was.

const FORMULE = /^'*[=+\-@\t\r]/;
const NEUTRALISEE = /^'+[=+\-@\t\r]/;

/** The text as the export writes it: behind an apostrophe when a spreadsheet would evaluate it. */
export const neutraliserFormule = (texte: string): string => (FORMULE.test(texte) ? `'${texte}` : texte);

/** The text a neutralised cell stands for (one leading apostrophe off); any other cell as it is. */
export const retablirFormule = (cellule: string): string => (NEUTRALISEE.test(cellule) ? cellule.slice(1) : cellule);
