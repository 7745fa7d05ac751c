// The application data core: catalogue and value rules, database and record store,
// audit journal. Screens import from here and never open a transaction themselves.

export { identiteApplication, codeCourtApplication } from './identite';
export { FORME_UUID_V4, octetsAleatoires, uuidV4 } from './aleatoire';
export { maintenantIso, maintenantMs } from './horloge';
export {
  MESSAGES_DATE,
  aujourdhuiFr,
  dateIsoVersFr,
  lireDateFr,
  masquerDate,
  segmentDate,
  verifierDateSaisie,
  type LectureDate,
  type SegmentDate,
  type VerificationDate,
} from './dates';
export { DEVISE_PAR_DEFAUT, enNombre, formaterMontant } from './montants';
export {
  CODE_PAYS_PAR_DEFAUT,
  libelleOptionPays,
  listePays,
  paysParCode,
  reglagesPourPays,
  type Pays,
  type ReglagesPays,
} from './pays';
export * from './catalogue';
export {
  CLE_INVITATIONS,
  CLE_STRUCTURE,
  CLE_TOMBSTONES,
  NOM_BASE,
  STORE_COMPTES,
  STORE_FORMATION,
  STORE_JOURNAL,
  STORE_META,
  STORE_PARAMETRES,
  VERSION_BASE,
  fermerBase,
  ouvrirBase,
  type Base,
  type EntreeCle,
} from './base';
export { enregistrerFiche, supprimerFiches, type Enveloppe, type Fiche, type ResultatSuppressionFiches } from './fiches';
export { lireFiches, lireToutesFiches } from './lecture';
export { MAX_TOMBSTONES, type Tombstone } from './tombstones-liste';
export { appliquerTombstones, fusionnerTombstones, lireTombstones } from './tombstones';
export { effacerExemples, genererExemples, idExemple } from './exemples';
export { restaurerBase, type ResultatRestauration } from './restauration';
export {
  ACTIONS_JOURNAL,
  HASH_INITIAL,
  UTILISATEUR_COLLAB_WIFI,
  UTILISATEUR_PROPRIETAIRE,
  type ActionJournal,
  type EntreeJournal,
  type ResultatVerification,
} from './journal-chaine';
export { NOMBRE_ENTREES_AUDIT, ajouterJournal, lireJournalRecent, verifierJournal } from './journal';
