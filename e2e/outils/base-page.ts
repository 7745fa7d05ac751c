// Reading the application's database as it stands, from inside the page (a function
// handed to the driver as it is: nothing outside it is in reach there).

export type ContenuBase = Record<string, unknown[]>;

/** Every record of the named stores (all stores when none is named). */
export function lireStoresDansPage({ base, noms }: { base: string; noms?: string[] }): Promise<ContenuBase> {
  return new Promise((fin, echec) => {
    const ouverture = indexedDB.open(base);
    ouverture.onerror = () => echec(ouverture.error ?? new Error('IndexedDB'));
    ouverture.onsuccess = () => {
      const db = ouverture.result;
      const stores = noms ?? [...db.objectStoreNames];
      const tx = db.transaction(stores, 'readonly');
      const contenu: ContenuBase = {};
      for (const nom of stores) {
        const lecture = tx.objectStore(nom).getAll();
        lecture.onsuccess = () => (contenu[nom] = lecture.result as unknown[]);
      }
      tx.oncomplete = () => {
        db.close();
        fin(contenu);
      };
      tx.onerror = () => echec(tx.error ?? new Error('IndexedDB'));
    };
  });
}
