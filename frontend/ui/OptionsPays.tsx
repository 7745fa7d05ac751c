import { libelleOptionPays, listePays } from '../core/pays';

// The options of a country select, in the list's order: "<pays> (<indicatif> — <devise>)".
export function OptionsPays() {
  return listePays.map((p) => (
    <option key={p.code} value={p.code}>
      {libelleOptionPays(p)}
    </option>
  ));
}
