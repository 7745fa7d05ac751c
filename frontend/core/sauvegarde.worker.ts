// The backup worker: one request per worker (see sauvegarde-travail.ts), answered with its
// steps, the file's slices or the restore's result, then the worker is stopped.
import { traiterDemandeSauvegarde, type DemandeSauvegarde, type ReponseSauvegarde } from './sauvegarde-travail';

self.onmessage = (evenement: MessageEvent<DemandeSauvegarde>) => {
  void traiterDemandeSauvegarde(evenement.data, (reponse: ReponseSauvegarde) => self.postMessage(reponse));
};
