// The backup worker: one request per worker (see sauvegarde-travail.ts), answered with its
// steps, the file's slices or the restore's result, then the worker is stopped.
import { servirTravailleur, type PorteeTravailleur } from './sauvegarde-travail';

// the worker's global scope, which the front end's type library describes as a window
servirTravailleur(self as unknown as PorteeTravailleur);
