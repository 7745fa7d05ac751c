import { libellesAppareil as L } from './textes';

// How the owner's screen names a collaborator's device, from the browser's user-agent
// text; the first rule that matches wins (an iPhone's text also says "like Mac OS X").
const regles: [RegExp, string][] = [
  [/android/i, L.android],
  [/iphone|ipad|ios/i, L.apple],
  [/windows/i, L.windows],
  [/mac/i, L.mac],
];

export function libelleAppareil(agent: string = globalThis.navigator?.userAgent ?? ''): string {
  return regles.find(([motif]) => motif.test(agent))?.[1] ?? L.autre;
}
