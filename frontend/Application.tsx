import { identiteApplication } from './core/identite';
import { hoteDisponible } from './hote/hote';

// The application's frame. `data-hote` tells whether the page runs inside the desktop
// window (the host bridge is present) or in an ordinary browser.
export function Application() {
  return (
    <main className="velkor-application" data-hote={hoteDisponible() ? 'present' : 'absent'}>
      <img className="velkor-logo" src="/medias/logos/logo-studelio.svg" alt="" width={96} height={96} />
      <h1>{identiteApplication.nom}</h1>
      <p>Version {identiteApplication.version}</p>
    </main>
  );
}
