import { describe, expect, it } from 'vitest';
import { libelleOptionPays, listePays, paysParCode, reglagesPourPays } from './pays';

describe('listePays', () => {
  it('offers 13 countries with unique codes, Cameroun first and the DRC last', () => {
    expect(listePays).toHaveLength(13);
    expect(new Set(listePays.map((p) => p.code)).size).toBe(13);
    expect(listePays[0]?.code).toBe('CM');
    expect(listePays[12]).toEqual({
      nom: 'République démocratique du Congo',
      code: 'CD',
      indicatif: '+243',
      devise: 'CDF',
      deviseAffichee: 'CDF',
    });
  });

  it('labels an option with the dialling prefix and the displayed currency', () => {
    expect(libelleOptionPays(paysParCode('CG'))).toBe('République du Congo (+242 — FCFA)');
  });
});

describe('paysParCode', () => {
  it.each(['XX', '', 'cg'])('falls back to the République du Congo for %j', (code) => {
    expect(paysParCode(code)).toMatchObject({ code: 'CG', indicatif: '+242', devise: 'XAF', deviseAffichee: 'FCFA' });
  });

  it('finds a known country', () => {
    expect(paysParCode('SN')).toMatchObject({ nom: 'Sénégal', devise: 'XOF' });
  });
});

describe('reglagesPourPays', () => {
  it('sets the code, the displayed currency and the right-hand mention', () => {
    expect(reglagesPourPays('CG')).toEqual({
      paysCode: 'CG',
      devise: 'FCFA',
      mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
    });
    expect(reglagesPourPays('CD').mentionsDroite).toBe('République démocratique du Congo\nDevise : CDF (CDF)');
  });
});
