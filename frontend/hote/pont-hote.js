// Bridge between the page and the desktop host, injected by the host into its window
// before any script of the page runs. It exists only inside the desktop window: in an
// ordinary browser (a collaborator's phone) this file is never loaded, and the page
// takes its browser fallbacks.
//
// A command travels as the JSON text {"commande": <name>, "args": <object>} through the
// host's message channel. The host answers with the JSON text of the result, parsed
// here with JSON.parse (never evaluated), or rejects with its French error text.
(() => {
  'use strict';
  const canal = window.webkit?.messageHandlers?.velkor;
  if (!canal || Object.prototype.hasOwnProperty.call(window, '__velkorHote')) return;

  async function invoquer(commande, args) {
    let reponse;
    try {
      reponse = await canal.postMessage(JSON.stringify({ commande, args: args ?? {} }));
    } catch (erreur) {
      const message = typeof erreur === 'string' ? erreur : (erreur && erreur.message) || String(erreur);
      throw new Error(message, { cause: erreur });
    }
    if (typeof reponse !== 'string') throw new Error('Réponse du pont hôte invalide');
    return JSON.parse(reponse);
  }

  Object.defineProperty(window, '__velkorHote', {
    value: Object.freeze({ invoquer }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
