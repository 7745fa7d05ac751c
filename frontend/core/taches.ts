// Handing the event loop back in the middle of long work, so that the page keeps
// answering input and drawing.

/** Hands the event loop back (input, rendering) before going on. */
export function cederLaMain(): Promise<void> {
  const ordonnanceur = (globalThis as { scheduler?: { yield?: () => Promise<void> } }).scheduler;
  if (typeof ordonnanceur?.yield === 'function') return ordonnanceur.yield();
  // a message is a task of its own, without the clamping of nested timers
  return new Promise((reprendre) => {
    const canal = new MessageChannel();
    canal.port1.onmessage = () => {
      canal.port1.close();
      reprendre();
    };
    canal.port2.postMessage(null);
  });
}
