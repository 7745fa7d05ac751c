// Bridge between the page and the desktop host, injected by the host into its window
// before any script of the page runs. It exists only inside the desktop window: in an
// ordinary browser (a collaborator's phone) this file is never loaded, and the page
// takes its browser fallbacks.
//
// A command travels as the JSON text {"commande": <name>, "args": <object>} through the
// host's message channel. The host answers with the JSON text of the result, parsed
// here with JSON.parse (never evaluated), or rejects with its French error text.
//
// A long text argument (a backup of some 70 MB of base64), or one given as its parts
// (an array, or parts still being written), is not put into the command's text: writing
// that text and handing it to the channel would hold the page for a second or more. It
// goes ahead in slices, {"morceau": <id>, "texte": <slice>}, one message each (a part
// given as bytes is posted to /__morceau/<id> instead), the next one sent once the host
// has taken the last, and the command then names it:
// {"commande", "args" without it, "morceaux": {<argument>: <id>}}. The host puts the
// slices back together before the command runs, so every command sees its arguments whole.
(() => {
  'use strict';
  const canal = window.webkit?.messageHandlers?.velkor;
  if (!canal || Object.prototype.hasOwnProperty.call(window, '__velkorHote')) return;

  // Characters per slice: a few milliseconds of the page's time each.
  const CARACTERES_PAR_MORCEAU = 1 << 20;
  // Random rather than counted: a text that a reload cut short may still wait in the host
  // under the id it had, and a new page must never add to it.
  const nouvelId = () => Array.from(crypto.getRandomValues(new Uint8Array(16)), (o) => o.toString(16).padStart(2, '0')).join('');

  async function poster(texte) {
    try {
      return await canal.postMessage(texte);
    } catch (erreur) {
      const message = typeof erreur === 'string' ? erreur : (erreur && erreur.message) || String(erreur);
      throw new Error(message, { cause: erreur });
    }
  }

  // A text argument given as an array of its parts (a file the page never joined: joining
  // 70 MB of parts alone holds it a quarter of a second), as parts still being written (an
  // async iterable: each part goes as soon as it comes, while the next one is made; a part
  // may be the bytes of ASCII text), or a string too long for one message.
  function partiesTexte(valeur) {
    if (typeof valeur === 'string') return valeur.length > CARACTERES_PAR_MORCEAU ? [valeur] : null;
    if (Array.isArray(valeur)) return valeur.every((partie) => typeof partie === 'string') ? valeur : null;
    return valeur !== null && typeof valeur === 'object' && typeof valeur[Symbol.asyncIterator] === 'function' ? valeur : null;
  }

  // A part given as bytes (the ASCII of a file's base64, as a worker wrote it) goes as the
  // body of a request to the application's own address, which the host adds to the same
  // transfer: a script message carries no bytes, and making 70 MB of text of them would
  // hold the page. The host answers once the slice is taken, so the order holds.
  async function posterOctets(id, octets) {
    let reponse;
    try {
      reponse = await window.fetch(new URL(`/__morceau/${id}`, window.location.href), { method: 'POST', body: octets });
    } catch (erreur) {
      throw new Error((erreur && erreur.message) || String(erreur), { cause: erreur });
    }
    if (!reponse.ok) throw new Error((await reponse.text()) || 'Réponse du pont hôte invalide');
  }

  // A slice of base64 (a file's content, nearly always) needs no escaping: its message is
  // put together around it, which spares the page writing a megabyte of JSON per slice.
  const BASE64 = /^[A-Za-z0-9+/=]*$/;
  const messageMorceau = (id, texte) =>
    BASE64.test(texte) ? `{"morceau":"${id}","texte":"${texte}"}` : JSON.stringify({ morceau: id, texte });

  // A failure of the parts' source (the work that wrote them) stops here: the command
  // is never sent, and no file is written from a part of its text.
  async function envoyerEnMorceaux(parties) {
    const id = nouvelId();
    let vide = true;
    for await (const partie of parties) {
      if (partie instanceof Uint8Array) {
        if (partie.length === 0) continue;
        vide = false;
        await posterOctets(id, partie);
        continue;
      }
      if (typeof partie !== 'string') throw new Error('Argument texte invalide');
      for (let debut = 0; debut < partie.length; debut += CARACTERES_PAR_MORCEAU) {
        vide = false;
        await poster(messageMorceau(id, partie.slice(debut, debut + CARACTERES_PAR_MORCEAU)));
      }
    }
    // an empty text still names a transfer the host knows
    if (vide) await poster(JSON.stringify({ morceau: id, texte: '' }));
    return id;
  }

  // The command's message, its long text arguments sent ahead.
  async function message(commande, args) {
    if (typeof args !== 'object' || args === null || Array.isArray(args)) return { commande, args: args ?? {} };
    const courts = {};
    const morceaux = {};
    for (const [nom, valeur] of Object.entries(args)) {
      const parties = partiesTexte(valeur);
      if (parties) morceaux[nom] = await envoyerEnMorceaux(parties);
      else courts[nom] = valeur;
    }
    return Object.keys(morceaux).length > 0 ? { commande, args: courts, morceaux } : { commande, args: courts };
  }

  async function invoquer(commande, args) {
    const reponse = await poster(JSON.stringify(await message(commande, args)));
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
