// The conflict list: the entries waiting for the user's choice, in arrival order, kept in
// memory for the life of the page (the window shows the first one).
//
// Package conflicts live only here: postponing drops them, and the same package raises
// them again. On the main device the list also shows the conflicts the Wi-Fi cycle
// stored (the collaborator's change is kept nowhere else): they are read at the start
// and whenever the cycle stores one, they leave the stored list only when resolved, and
// postponing merely hides them until the page starts again.

import { useSyncExternalStore } from 'react';
import {
  cleConflitStocke,
  estConflitStocke,
  resoudreConflit,
  type ChoixConflit,
  type EntreeConflit,
  type ResultatResolution,
} from '../core/paquet-sync';
import type { ResultatResolutionWifi } from '../core/echange-wifi';
import { ecouterConflitsWifi, lireConflitsWifi } from '../core/synchro-wifi';
import { textesConflits } from './textes';

const texteErreur = (erreur: unknown) => (erreur instanceof Error ? erreur.message : String(erreur));

/** How a choice ended: written, refreshed to be chosen again, or not applied (the entry stays, with the reason). */
export type IssueChoix = ResultatResolution | { etat: 'echec'; message: string };

export class ListeConflits {
  private entrees: readonly EntreeConflit[] = [];
  // Stored Wi-Fi entries resolved or postponed during this page's life: a read of the
  // stored list must not bring them back.
  private readonly ecartees = new Set<string>();
  private readonly ecouteurs = new Set<() => void>();
  private readonly ecouteursMessages = new Set<(message: string) => void>();
  /**
   * How a collaborator client settles a conflict its server answered (HTTP 409): through
   * the server, never in the browser's own database. The server's copy may have changed
   * since the window showed it: the entry then comes back refreshed. Set by the client
   * that holds a session; without it such an entry waits.
   */
  resolutionServeur: ((entree: EntreeConflit, choix: ChoixConflit) => Promise<ResultatResolutionWifi>) | null = null;
  /**
   * Where such an entry goes when it is postponed or its session ends: back in that
   * client's offline queue (false when it could not be kept). Without it the entry stays listed.
   */
  reportServeur: ((entrees: readonly EntreeConflit[]) => boolean) | null = null;

  get liste(): readonly EntreeConflit[] {
    return this.entrees;
  }

  ecouter = (ecouteur: () => void): (() => void) => {
    this.ecouteurs.add(ecouteur);
    return () => this.ecouteurs.delete(ecouteur);
  };

  /** The outcome of each resolution, for the team screen's message line. */
  ecouterMessages(ecouteur: (message: string) => void): () => void {
    this.ecouteursMessages.add(ecouteur);
    return () => this.ecouteursMessages.delete(ecouteur);
  }

  private changer(entrees: readonly EntreeConflit[]): void {
    this.entrees = entrees;
    for (const ecouteur of this.ecouteurs) ecouteur();
  }

  private annoncer(message: string): void {
    for (const ecouteur of this.ecouteursMessages) ecouteur(message);
  }

  ajouter(entrees: readonly EntreeConflit[]): void {
    if (entrees.length > 0) this.changer([...this.entrees, ...entrees]);
  }

  /** Appends the stored Wi-Fi conflicts not yet listed, resolved or postponed. */
  async lireStockees(): Promise<void> {
    const stockees = await lireConflitsWifi();
    const presentes = new Set(this.entrees.filter(estConflitStocke).map(cleConflitStocke));
    const nouvelles = stockees.filter((entree) => {
      const cle = cleConflitStocke(entree);
      return !presentes.has(cle) && !this.ecartees.has(cle);
    });
    this.ajouter(nouvelles);
  }

  /** Reads the stored conflicts now and whenever the cycle stores one; the returned function stops. */
  suivreStockees(): () => void {
    const lire = () => void this.lireStockees().catch(() => undefined);
    const arreter = ecouterConflitsWifi(lire);
    lire();
    return arreter;
  }

  /**
   * Empties the list: package conflicts are dropped, stored ones hidden until the next
   * start, the server's handed back to the client that received them. Gives the reason
   * when some could not be handed back (they stay listed), else null.
   */
  reporter(): string | null {
    for (const entree of this.entrees) if (estConflitStocke(entree)) this.ecartees.add(cleConflitStocke(entree));
    const gardees = this.rendreServeur();
    this.changer(gardees);
    return gardees.length > 0 ? textesConflits.reportImpossible : null;
  }

  /**
   * A session ending hands its server-answered entries back to its client. They leave the
   * list even when the browser could not keep them: the next account to sign in here
   * must never settle a colleague's change under its own name.
   */
  reporterServeur(): void {
    this.rendreServeur();
    this.changer(this.entrees.filter((e) => !estConflitServeur(e)));
  }

  // the server-answered entries that must stay listed because their client could not take them back
  private rendreServeur(): EntreeConflit[] {
    const serveur = this.entrees.filter(estConflitServeur);
    if (serveur.length === 0) return [];
    if (this.reportServeur?.(serveur)) return [];
    if (this.reportServeur) this.annoncer(textesConflits.reportImpossible);
    return serveur;
  }

  /**
   * Resolves the first entry with the user's choice. When the record changed meanwhile,
   * the entry is replaced by its refreshed copy and stays first, to be chosen again.
   */
  async resoudrePremiere(choix: ChoixConflit, utilisateur: string): Promise<IssueChoix | null> {
    const entree = this.entrees[0];
    if (!entree) return null;
    let resultat: ResultatResolution;
    // the server's answer reaches the collaborator by its own channel; a choice made here is told here
    const viaServeur = estConflitServeur(entree);
    const echec = (raison: string): IssueChoix => {
      const message = textesConflits.echec(raison);
      this.annoncer(message);
      return { etat: 'echec', message };
    };
    try {
      if (viaServeur) {
        if (!this.resolutionServeur) return null;
        const issue = await this.resolutionServeur(entree, choix);
        if (issue.etat === 'echec') return echec(issue.message);
        resultat = issue.etat === 'rafraichi' ? issue : { etat: 'resolu', version: null };
      } else resultat = await resoudreConflit(entree, choix, utilisateur);
    } catch (erreur) {
      return echec(texteErreur(erreur));
    }
    // the list may have been emptied meanwhile: only the same entry is touched
    const reste = this.entrees.filter((e) => e !== entree);
    if (resultat.etat === 'rafraichi') {
      if (reste.length < this.entrees.length) this.changer([resultat.entree, ...reste]);
      return resultat;
    }
    if (estConflitStocke(entree)) this.ecartees.add(cleConflitStocke(entree));
    this.changer(reste);
    if (!viaServeur) this.annoncer(textesConflits.resolu(entree.id, choix));
    return resultat;
  }
}

/** A conflict a collaborator's sharing server answered (HTTP 409), settled through that server. */
export const estConflitServeur = (entree: EntreeConflit) => entree.source === 'wifi' && !estConflitStocke(entree);

/** The page's conflict list. */
export const listeConflits = new ListeConflits();

export function useConflits(liste: ListeConflits = listeConflits): readonly EntreeConflit[] {
  return useSyncExternalStore(liste.ecouter, () => liste.liste);
}
