// Copying a text for the user. The clipboard may be missing (a page that is not a secure
// context has none), or the platform may refuse the write (a denied permission, no user
// gesture): a copy button then says so and leaves the text selected for a copy by hand,
// rather than claiming a copy that did not happen.

/** Writes the text to the clipboard; true only when the platform confirmed the write. */
export async function ecrirePressePapiers(texte: string): Promise<boolean> {
  try {
    const presse = globalThis.navigator?.clipboard;
    if (typeof presse?.writeText !== 'function') return false;
    await presse.writeText(texte);
    return true;
  } catch {
    return false;
  }
}

/** Selects the whole text of an element, ready for Ctrl+C or a long press. */
export function selectionnerTexte(element: Element): void {
  const document = element.ownerDocument;
  const selection = document.defaultView?.getSelection();
  if (!selection) return;
  const plage = document.createRange();
  plage.selectNodeContents(element);
  selection.removeAllRanges();
  selection.addRange(plage);
}
