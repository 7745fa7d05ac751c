// Exposes the documents' data builders and PDF construction to end-to-end tests and
// benchmarks, with the catalogue and the default organisation settings to feed them.

import * as catalogue from '../../../frontend/core/catalogue';
import { STRUCTURE_PAR_DEFAUT } from '../../../frontend/core/structure';
import * as alignement from '../../../frontend/documents/alignement';
import * as donnees from '../../../frontend/documents/donnees-document';
import * as construction from '../../../frontend/documents/pdf/construction';

const documents = { ...catalogue, ...alignement, ...donnees, ...construction, STRUCTURE_PAR_DEFAUT };

export type DocumentsPage = typeof documents;

declare global {
  interface Window {
    documents: DocumentsPage;
  }
}

window.documents = documents;
document.body.dataset.pret = 'oui';
