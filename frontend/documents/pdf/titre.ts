// The training titles as an A4 portrait PDF: a module's certificate of success and the
// diploma for all five modules. One page: the publisher's band and header, the title, the
// learner, the statement, a small table and the signature block; the footer names the
// reference. Laid out where the PDF is written (the worker), since a table's lines are
// drawn by functions that cannot cross to it.

import type { Content, TDocumentDefinitions } from 'pdfmake/interfaces';
import { editeur } from '../../core/editeur';
import { identiteApplication } from '../../core/identite';
import logo from '../../public/medias/logos/logo-velkor.svg?raw';
import cachet from '../../public/medias/editeur/cachet.svg?raw';
import signature from '../../public/medias/editeur/signature.svg?raw';

export type TypeTitre = 'certificat' | 'diplome';

/** What a title is made from. */
export interface DonneesTitre {
  typeTitre: TypeTitre;
  apprenant: string;
  /** Certificate only. */
  moduleNom?: string;
  /** Certificate only. */
  note?: number;
  dateReussite: string;
  dateDelivrance: string;
  reference: string;
}

const BLEU = '#1D3F91';
const OR = '#E8A808';
const LARGEUR_UTILE = 523;
const MARGES: [number, number, number, number] = [36, 32, 36, 40];
const SEUIL = 14;

export const textesTitre = {
  titreCertificat: 'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE',
  titreDiplome: 'DIPLÔME OFFICIEL VELKOR DE FIN DE FORMATION',
  decerneA: 'Décerné à',
  whatsapp: (numero: string) => `WhatsApp officiel : ${numero}`,
  reference: (reference: string) => `Réf. : ${reference}`,
  reussite: (date: string) => `Réussite : ${date}`,
  delivre: (date: string) => `Délivré le : ${date}`,
  enonceCertificat: (apprenant: string, moduleNom: string, note: number) =>
    `${editeur.marque} certifie que ${apprenant} a réussi avec succès le module « ${moduleNom} » de la formation officielle à l'utilisation de ${identiteApplication.nom}, avec la note vérifiée de ${note}/20 (seuil requis : ${SEUIL}/20).`,
  enonceDiplome: (apprenant: string) =>
    `${editeur.marque} certifie que ${apprenant} a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier ${identiteApplication.nom} (v ${identiteApplication.version}).`,
  application: 'Application métier',
  applicationValeur: `${identiteApplication.nom} (v ${identiteApplication.version})`,
  moduleValide: 'Module validé',
  moduleValeur: (moduleNom: string, note: number) => `${moduleNom} — Note ${note}/20`,
  parcoursValide: 'Parcours validé',
  parcoursValeur: 'Intégralité des 5 modules métier',
  dates: 'Date de réussite / Date de délivrance',
  faitA: (date: string) => `Fait à Brazzaville, le ${date}`,
  pour: 'POUR ',
  pied: `${editeur.marque} — ${editeur.devise} · ${editeur.supportAffiche}`,
  piedReference: (reference: string) => `Réf. ${reference} · Page 1 / 1`,
} as const;

export const nomFichierTitre = (donnees: Pick<DonneesTitre, 'typeTitre' | 'reference'>) =>
  `${donnees.typeTitre === 'diplome' ? 'Diplome' : 'Certificat'}-VELKOR-${donnees.reference}.pdf`;

function enTete(d: DonneesTitre): Content {
  return {
    columns: [
      {
        width: '*',
        stack: [
          { text: editeur.marque, bold: true, fontSize: 16, color: BLEU },
          { text: editeur.devise, italics: true, fontSize: 8.5, color: '#475569' },
          { text: textesTitre.whatsapp(editeur.supportAffiche), fontSize: 8.5, color: '#334155', margin: [0, 3, 0, 0] },
        ],
      },
      { width: 130, stack: [{ svg: logo, fit: [120, 60], alignment: 'center' }] },
      {
        width: '*',
        alignment: 'right',
        stack: [
          { text: textesTitre.reference(d.reference), bold: true, fontSize: 9 },
          { text: textesTitre.reussite(d.dateReussite), fontSize: 8.5, color: '#334155' },
          { text: textesTitre.delivre(d.dateDelivrance), fontSize: 8.5, color: '#334155' },
        ],
      },
    ],
    margin: [0, 0, 0, 14],
  };
}

function tableau(d: DonneesTitre): Content {
  const ligne = (gauche: string, droite: string) => [{ text: gauche, bold: true, fillColor: '#F8FAFC' }, { text: droite }];
  const certificat = d.typeTitre === 'certificat';
  return {
    table: {
      widths: ['*', '*'],
      body: [
        ligne(textesTitre.application, textesTitre.applicationValeur),
        certificat
          ? ligne(textesTitre.moduleValide, textesTitre.moduleValeur(d.moduleNom ?? '', d.note ?? 0))
          : ligne(textesTitre.parcoursValide, textesTitre.parcoursValeur),
        ligne(textesTitre.dates, `${d.dateReussite} / ${d.dateDelivrance}`),
      ],
    },
    layout: {
      hLineWidth: () => 0.75,
      vLineWidth: () => 0.75,
      hLineColor: () => '#94A3B8',
      vLineColor: () => '#94A3B8',
      paddingLeft: () => 8,
      paddingRight: () => 8,
      paddingTop: () => 6,
      paddingBottom: () => 6,
    },
    margin: [24, 0, 24, 28],
  };
}

function blocSignature(d: DonneesTitre): Content {
  return {
    columns: [
      { width: '*', text: '' },
      {
        width: 270,
        alignment: 'center',
        unbreakable: true,
        stack: [
          { text: textesTitre.faitA(d.dateDelivrance), fontSize: 9, color: '#475569', margin: [0, 0, 0, 4] },
          { text: [textesTitre.pour, { text: editeur.marque }], bold: true, fontSize: 8.5, color: BLEU },
          { text: editeur.titreSignataire, bold: true, fontSize: 12, color: '#111318', margin: [0, 2, 0, 8] },
          {
            columns: [
              { width: '*', text: '' },
              { width: 118, svg: signature, fit: [118, 76] },
              { width: 94, svg: cachet, fit: [94, 94] },
              { width: '*', text: '' },
            ],
            columnGap: 10,
            margin: [0, 0, 0, 8],
          },
          { canvas: [{ type: 'line', x1: 20, y1: 0, x2: 250, y2: 0, lineWidth: 1.2, lineColor: OR }], margin: [0, 0, 0, 6] },
          { text: editeur.nomSignataire, bold: true, fontSize: 11.5, color: BLEU },
        ],
      },
    ],
  };
}

/** The title's definition: one A4 portrait page. */
export function definitionTitre(d: DonneesTitre): TDocumentDefinitions {
  const certificat = d.typeTitre === 'certificat';
  return {
    pageSize: 'A4',
    pageOrientation: 'portrait',
    pageMargins: MARGES,
    info: { title: certificat ? textesTitre.titreCertificat : textesTitre.titreDiplome },
    defaultStyle: { font: 'Roboto', fontSize: 10, color: '#111318' },
    content: [
      {
        canvas: [
          { type: 'rect', x: 0, y: 0, w: 390, h: 8, color: BLEU },
          { type: 'rect', x: 390, y: 0, w: LARGEUR_UTILE - 390, h: 8, color: OR },
        ],
        margin: [0, 0, 0, 16],
      },
      enTete(d),
      {
        canvas: [
          { type: 'line', x1: 0, y1: 0, x2: LARGEUR_UTILE, y2: 0, lineWidth: 1.8, lineColor: BLEU },
          { type: 'line', x1: 0, y1: 3, x2: LARGEUR_UTILE, y2: 3, lineWidth: 0.9, lineColor: OR },
        ],
        margin: [0, 0, 0, 26],
      },
      {
        text: certificat ? textesTitre.titreCertificat : textesTitre.titreDiplome,
        alignment: 'center',
        bold: true,
        fontSize: 17,
        color: BLEU,
        margin: [0, 0, 0, 14],
      },
      { text: textesTitre.decerneA, alignment: 'center', fontSize: 11, color: '#5A6070', margin: [0, 0, 0, 6] },
      { text: d.apprenant, alignment: 'center', bold: true, fontSize: 20, color: '#111318', margin: [0, 0, 0, 18] },
      {
        text: certificat
          ? textesTitre.enonceCertificat(d.apprenant, d.moduleNom ?? '', d.note ?? 0)
          : textesTitre.enonceDiplome(d.apprenant),
        alignment: 'center',
        fontSize: 11.5,
        lineHeight: 1.5,
        margin: [24, 0, 24, 24],
      },
      tableau(d),
      blocSignature(d),
    ],
    footer: {
      columns: [
        { width: '*', text: textesTitre.pied, fontSize: 7.5, color: '#5A6070' },
        { width: 'auto', text: textesTitre.piedReference(d.reference), fontSize: 7.5, color: '#5A6070' },
      ],
      margin: [36, 8, 36, 14],
    },
  };
}
