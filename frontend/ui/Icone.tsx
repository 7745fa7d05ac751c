// A monochrome icon of the application's icon folder, by name.
export function Icone({ nom, taille = 20 }: { nom: string; taille?: number }) {
  return <img className="velkor-icone" src={`/icones/${nom}.svg`} alt="" aria-hidden="true" width={taille} height={taille} />;
}
