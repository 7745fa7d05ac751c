import { describe, expect, it } from 'vitest';
import { libelleAppareil } from './appareil';
import { libellesAppareil as L } from './textes';

describe("libellé de l'appareil", () => {
  it.each([
    ['Mozilla/5.0 (Linux; Android 14; SM-A546B) AppleWebKit/537.36 Chrome/124.0 Mobile Safari/537.36', L.android],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148', L.apple],
    ['Mozilla/5.0 (iPad; CPU OS 16_6 like Mac OS X) AppleWebKit/605.1.15', L.apple],
    ['MonAppli/2.0 (ios 17)', L.apple],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/124.0 Safari/537.36', L.windows],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Version/17.4 Safari/605.1.15', L.mac],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 HeadlessChrome/120.0', L.autre],
    ['', L.autre],
    // the first rule wins, whatever the case of the letters
    ['ANDROID on WINDOWS subsystem', L.android],
    ['windows phone; iphone-like', L.apple],
  ])('%j → %s', (agent, attendu) => {
    expect(libelleAppareil(agent)).toBe(attendu);
  });
});
