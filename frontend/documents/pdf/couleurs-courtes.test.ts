import { describe, expect, it } from 'vitest';
import type { TDocumentDefinitions } from 'pdfmake/interfaces';
import { composanteCourte, couleursCourtes } from './couleurs-courtes';

describe('les couleurs écrites court', () => {
  it('chaque composante de 0 à 255 s’écrit en quatre décimales au plus et reste la même sur 8 bits', () => {
    for (let c = 0; c <= 255; c++) {
      const ecrit = composanteCourte(c) / 255;
      expect(String(ecrit).length, `composante ${c} : ${ecrit}`).toBeLessThanOrEqual(6);
      expect(Math.round(ecrit * 255)).toBe(c);
    }
    expect([0, 51, 255].map((c) => composanteCourte(c) / 255)).toEqual([0, 0.2, 1]);
  });

  it('remplace les couleurs du document, règles et pied de page compris, et rien d’autre', () => {
    const date = new Date('2027-03-14T00:00:00Z');
    const definition = {
      info: { title: '#94A3B8', creationDate: date },
      defaultStyle: { color: '#111318' },
      content: [
        { text: '#94A3B8', color: '#94a3b8' },
        { canvas: [{ type: 'rect', x: 0, y: 0, w: 5, h: 5, color: '#FFFFFF', lineColor: 'black' }] },
        { table: { body: [['a']] }, layout: { hLineColor: () => '#64748B', fillColor: () => null, hLineWidth: () => 0.65 } },
      ],
      footer: () => ({ text: 'Page 1', color: '#000000' }),
    } as unknown as TDocumentDefinitions;
    const court = couleursCourtes(definition);
    // a member along a path, and a triple of the engine read back as the 8-bit colour it stands for
    const lire = (...chemin: (string | number)[]) =>
      chemin.reduce<unknown>((valeur, cle) => (valeur as Record<string | number, unknown>)[cle], court);
    const octets = (triple: unknown) => (triple as number[]).map(Math.round);
    const appeler = (...chemin: string[]) => (lire(...chemin) as () => unknown)();
    expect(lire('info')).toEqual({ title: '#94A3B8', creationDate: date });
    expect(lire('info', 'creationDate')).toBe(date);
    expect(octets(lire('defaultStyle', 'color'))).toEqual([0x11, 0x13, 0x18]);
    expect(lire('content', 0, 'text')).toBe('#94A3B8');
    expect(octets(lire('content', 0, 'color'))).toEqual([0x94, 0xa3, 0xb8]);
    expect(lire('content', 1, 'canvas', 0)).toMatchObject({ color: [255, 255, 255], lineColor: 'black' });
    const regles = (cle: string) => (lire('content', 2, 'layout', cle) as () => unknown)();
    expect(octets(regles('hLineColor'))).toEqual([0x64, 0x74, 0x8b]);
    expect([regles('fillColor'), regles('hLineWidth')]).toEqual([null, 0.65]);
    expect(appeler('footer')).toEqual({ text: 'Page 1', color: [0, 0, 0] });
    // the definition given is left as it was
    expect((definition.content as { color: string }[])[0]!.color).toBe('#94a3b8');
  });
});
