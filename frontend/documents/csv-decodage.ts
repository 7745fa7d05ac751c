// The text of an imported file, from its bytes.
//
// A file is read as UTF-8 and a leading byte order mark is dropped. French spreadsheets
// commonly save CSV in Windows-1252, whose accented letters are not valid UTF-8: read as
// UTF-8 they would come out as replacement characters, so bytes that are not valid
// UTF-8 are read as Windows-1252 instead. Valid UTF-8 (plain ASCII included) reads as it
// always did. A file that declares itself with a byte order mark is read in the encoding
// it declares: UTF-8 (a damaged byte further on is replaced, the rest keeps its accents),
// or UTF-16 as spreadsheets write their "Unicode text".
//
// Decoding is a generator that pauses between slices of the bytes, so that a large file
// can be decoded without holding the page (see executerEnTranches); decoderOctets runs it
// in one go.

import { executer } from './csv-tranches';

export type EncodageLu = 'utf-8' | 'windows-1252' | 'utf-16le' | 'utf-16be';

export interface TexteDecode {
  texte: string;
  encodage: EncodageLu;
}

// Bytes decoded between two pauses.
const TRANCHE_OCTETS = 1 << 20;

const commencePar = (octets: Uint8Array, ...tete: number[]) => tete.every((o, i) => octets[i] === o);

function* decoder(encodage: EncodageLu, octets: Uint8Array, fatal = false): Generator<void, string> {
  // ignoreBOM: the mark is dropped by the caller, once, whatever the encoding
  const decodeur = new TextDecoder(encodage, { fatal, ignoreBOM: true });
  let texte = '';
  for (let debut = 0; debut < octets.length; debut += TRANCHE_OCTETS) {
    texte += decodeur.decode(octets.subarray(debut, debut + TRANCHE_OCTETS), { stream: true });
    yield;
  }
  // a sequence cut short by the end of the file fails here when fatal
  return texte + decodeur.decode();
}

export function* decodage(octets: Uint8Array): Generator<void, TexteDecode> {
  const lu = (encodage: EncodageLu, texte: string): TexteDecode => ({ texte, encodage });
  if (commencePar(octets, 0xef, 0xbb, 0xbf)) return lu('utf-8', yield* decoder('utf-8', octets.subarray(3)));
  if (commencePar(octets, 0xff, 0xfe)) return lu('utf-16le', yield* decoder('utf-16le', octets.subarray(2)));
  if (commencePar(octets, 0xfe, 0xff)) return lu('utf-16be', yield* decoder('utf-16be', octets.subarray(2)));
  try {
    return lu('utf-8', yield* decoder('utf-8', octets, true));
  } catch {
    return lu('windows-1252', yield* decoder('windows-1252', octets));
  }
}

export const decoderOctets = (octets: Uint8Array): TexteDecode => executer(decodage(octets));
