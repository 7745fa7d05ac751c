import { useEffect, useRef, useState, type ChangeEvent } from 'react';
import { exporterPaquetSync, importerPaquetSync, TYPE_PAQUET } from '../core/paquet-sync';
import { enregistrerFichier, texteEnBase64 } from '../documents/sortie-fichier';
import { listeConflits as listeDeLaPage, type ListeConflits } from './conflits';
import { textesPaquet as T } from './textes';
import './synchro.css';

// The two package buttons of the team screen. Outcomes go to the screen's message line,
// and so do the outcomes of the conflicts resolved while the screen is shown.

export interface ProprietesCartePaquet {
  utilisateur: string;
  surMessage: (message: string) => void;
  /** Records were written (the dashboard recounts, the sharing server hears of it). */
  surDonneesChangees: () => void;
  liste?: ListeConflits;
}

export function CartePaquetSync({ utilisateur, surMessage, surDonneesChangees, liste = listeDeLaPage }: ProprietesCartePaquet) {
  const fichier = useRef<HTMLInputElement>(null);
  const [occupe, setOccupe] = useState(false);

  useEffect(() => liste.ecouterMessages(surMessage), [liste, surMessage]);

  async function exporter() {
    setOccupe(true);
    try {
      const paquet = await exporterPaquetSync();
      const sortie = await enregistrerFichier(paquet.nomFichier, TYPE_PAQUET, texteEnBase64(paquet.texte), false);
      surMessage(sortie.ok ? T.exporte(paquet.nombreTombstones, sortie.message) : sortie.message);
    } catch (erreur) {
      surMessage(T.echecExport(erreur instanceof Error ? erreur.message : String(erreur)));
    } finally {
      setOccupe(false);
    }
  }

  async function importer(e: ChangeEvent<HTMLInputElement>) {
    const choisi = e.target.files?.[0];
    // the same file chosen again is a new choice
    e.target.value = '';
    if (!choisi) return;
    setOccupe(true);
    try {
      const resultat = await importerPaquetSync(await choisi.text(), utilisateur);
      if (!resultat.ok) {
        surMessage(T.invalide);
        return;
      }
      surDonneesChangees();
      liste.ajouter(resultat.conflits);
      surMessage(T.importe(resultat.ajoutes, resultat.remplaces, resultat.supprimes, resultat.conflits.length));
    } catch {
      surMessage(T.invalide);
    } finally {
      setOccupe(false);
    }
  }

  return (
    <section className="velkor-carte-equipe velkor-carte-paquet-sync">
      <button type="button" className="velkor-bouton" disabled={occupe} onClick={() => void exporter()}>
        {T.exporter}
      </button>
      <button type="button" className="velkor-bouton" disabled={occupe} onClick={() => fichier.current?.click()}>
        {T.importer}
      </button>
      <input ref={fichier} type="file" accept={TYPE_PAQUET} hidden aria-label={T.importer} onChange={(e) => void importer(e)} />
    </section>
  );
}
