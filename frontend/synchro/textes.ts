// Texts of the synchronisation package buttons and of the conflict window.

import type { ChoixConflit } from '../core/paquet-sync';

export const textesPaquet = {
  exporter: 'Exporter paquet sync (.json)',
  importer: 'Importer paquet sync (.json)',
  exporte: (suppressions: number, messageFichier: string) =>
    `Paquet de synchronisation exporté (incluant ${suppressions} suppression(s)). ${messageFichier}`,
  importe: (ajoutes: number, remplaces: number, supprimes: number, conflits: number) =>
    `Synchronisation : ${ajoutes} ajouté(s), ${remplaces} mis à jour, ${supprimes} supprimé(s), ${conflits} conflit(s) à arbitrer.`,
  invalide: 'Fichier de synchronisation invalide.',
  // not among the screen's fixed texts: the database could not be read
  echecExport: (raison: string) => `Export impossible : ${raison}`,
} as const;

export const textesConflits = {
  libelle: 'Résolution de conflit de synchronisation',
  titre: (restants: number) => `Conflit de synchronisation (${restants} restant${restants > 1 ? 's' : ''})`,
  module: 'Module : ',
  fiche: ' · Fiche ',
  separateur: ' · ',
  badgeWifi: 'Conflit Wi-Fi (HTTP 409)',
  badgePaquet: 'Conflit paquet local (.json)',
  reporter: 'Reporter',
  explication:
    "Cette fiche a été modifiée en parallèle sur deux appareils. Comparez les champs ci-dessous et choisissez la version à conserver : aucune donnée n'est écrasée silencieusement.",
  champ: 'Champ',
  versionLocale: (version: string) => `Ma version locale (v${version})`,
  versionDistante: (version: string) => `Version distante / Maître (v${version})`,
  // not among the window's fixed texts: a collaborator deleted a record changed here since
  versionSupprimee: 'Version distante / Maître (supprimée)',
  supprimeeAilleurs: (qui: string | undefined) =>
    `Fiche supprimée ailleurs${qui ? ` (par ${qui})` : ''} / modifiée ici : « Prendre la version distante » la supprime, « Garder ma version locale » la conserve telle qu'elle est ici.`,
  vide: '—',
  prendreDistante: 'Prendre la version distante',
  garderLocale: 'Garder ma version locale',
  resolu: (id: string, choix: ChoixConflit) =>
    `Conflit résolu sur ${id.slice(0, 10)} (${choix === 'local' ? 'version locale conservée' : 'version distante appliquée'}).`,
  // not among the window's fixed texts: the record changed here while the window was open
  rafraichi: 'Cette fiche vient de changer sur cet appareil : la version locale affichée est à jour, choisissez à nouveau.',
  // a collaborator's choice met a copy the server received while the window was open
  rafraichiServeur:
    "Cette fiche vient d'être modifiée sur l'appareil maître : les versions affichées sont à jour, choisissez à nouveau.",
  // the local side stands for several offline changes of the record
  derniereLocale: (nombre: number) =>
    `Ma version locale est la plus récente de vos ${nombre} modifications hors ligne de cette fiche : c'est elle qui est conservée si vous la gardez.`,
  echec: (raison: string) => `Résolution impossible : ${raison}`,
  // a postponed Wi-Fi conflict's local version could not be put back in the offline queue
  reportImpossible:
    'Report impossible : ce navigateur refuse de conserver la version locale (stockage plein ou bloqué). Choisissez une version maintenant.',
} as const;
