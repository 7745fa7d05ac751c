// The information card at the top of a screen that reports the result of an action. It
// stays until closed or replaced; nothing dismisses itself.
export function CarteMessage({
  message,
  surFermer,
  libelleFermer,
}: {
  message: string;
  surFermer: () => void;
  libelleFermer?: string;
}) {
  return (
    <div className="velkor-carte-message" role="status">
      <span>{message}</span>
      <button type="button" className="velkor-bouton" onClick={surFermer} aria-label={libelleFermer}>
        Fermer
      </button>
    </div>
  );
}
