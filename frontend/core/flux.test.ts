import { describe, expect, it } from 'vitest';
import { creerFlux } from './flux';

async function lire<T>(flux: AsyncIterable<T>): Promise<T[]> {
  const lues: T[] = [];
  for await (const valeur of flux) lues.push(valeur);
  return lues;
}

describe('le flux', () => {
  it('donne dans l’ordre ce qui est poussé avant comme pendant la lecture, puis finit à la fermeture', async () => {
    const flux = creerFlux<number>();
    flux.pousser(1);
    const lecture = lire(flux);
    await Promise.resolve();
    flux.pousser(2);
    setTimeout(() => {
      flux.pousser(3);
      flux.fermer();
      flux.pousser(4); // after the end: ignored
    });
    expect(await lecture).toEqual([1, 2, 3]);
  });

  it('donne ce qui précède un échec, puis l’échec', async () => {
    const flux = creerFlux<string>();
    const lues: string[] = [];
    const lecture = (async () => {
      for await (const valeur of flux) lues.push(valeur);
    })();
    flux.pousser('a');
    setTimeout(() => flux.echouer(new Error('Mémoire épuisée')));
    await expect(lecture).rejects.toThrow('Mémoire épuisée');
    expect(lues).toEqual(['a']);
  });
});
