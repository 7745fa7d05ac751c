import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Invitation } from '../core/equipe';
import {
  ajouterInvitation,
  creerInvitation,
  genererCodeInvitation,
  messageInvitation,
  partagerWhatsApp,
  verifierInvitation,
} from './invitations';
import { raisonsInvitation } from './textes';

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

/** Makes the next cryptographic draws give these 32-bit values. */
function tirages(...valeurs: number[]) {
  const file = [...valeurs];
  vi.spyOn(globalThis.crypto, 'getRandomValues').mockImplementation(<T extends ArrayBufferView | null>(tableau: T): T => {
    (tableau as unknown as Uint32Array)[0] = file.shift() ?? 0;
    return tableau;
  });
}

describe('genererCodeInvitation', () => {
  it('donne toujours six chiffres décimaux, et des codes variés', () => {
    const codes = Array.from({ length: 3000 }, genererCodeInvitation);
    for (const code of codes) expect(code).toMatch(/^\d{6}$/);
    // 3000 draws among a million values: a handful of repeats at most
    expect(new Set(codes).size).toBeGreaterThan(2980);
  });

  it.each([
    [0, '000000'],
    [42, '000042'],
    [999_999, '999999'],
    [1_000_000, '000000'],
    [1_000_007, '000007'],
    [4_294_967_295, '967295'],
  ])('le tirage %i donne %s (reste modulo un million, complété à gauche)', (tirage, code) => {
    tirages(tirage);
    expect(genererCodeInvitation()).toBe(code);
  });
});

const CREATION = Date.UTC(2026, 10, 20, 8, 0, 0, 123);

describe('creerInvitation', () => {
  it('remplit les champs dans leur ordre, expire 15 minutes plus tard, statut « active »', () => {
    tirages(7_345);
    const inv = creerInvitation('c-1', 'awa', 'Awa Diallo', '+242 06 123', 'http://192.168.1.20:47820', CREATION);
    expect(Object.entries(inv)).toEqual([
      ['code', '007345'],
      ['collaborateur_id', 'c-1'],
      ['identifiant', 'awa'],
      ['nom_complet', 'Awa Diallo'],
      ['telephone_whatsapp', '+242 06 123'],
      ['lien_local', 'http://192.168.1.20:47820/rejoindre-equipe?invite=007345'],
      ['cree_le', '2026-11-20T08:00:00.123Z'],
      ['expire_le', '2026-11-20T08:15:00.123Z'],
      ['expire_le_ms', CREATION + 900_000],
      ['statut', 'active'],
    ]);
  });

  it.each([
    ['http://192.168.1.20:47820/', 'http://192.168.1.20:47820/rejoindre-equipe?invite=123456'],
    ['velkor://localhost//', 'velkor://localhost/rejoindre-equipe?invite=123456'],
    ['http://localhost:5173', 'http://localhost:5173/rejoindre-equipe?invite=123456'],
  ])('le lien sur la base %s ne double aucune barre', (base, lien) => {
    tirages(123_456);
    expect(creerInvitation('c', 'i', 'N', '', base, CREATION).lien_local).toBe(lien);
  });

  it('sans serveur en marche, l’invitation n’a pas de lien (aucune adresse ne s’ouvrirait sur un téléphone)', () => {
    tirages(123_456);
    expect(creerInvitation('c', 'i', 'N', '', null, CREATION)).toMatchObject({ code: '123456', lien_local: '' });
  });
});

function invitation(numero: number, changes: Partial<Invitation> = {}): Invitation {
  return {
    code: String(numero).padStart(6, '0'),
    collaborateur_id: `c${numero}`,
    identifiant: `collab${numero}`,
    nom_complet: `Collaborateur ${numero}`,
    telephone_whatsapp: '',
    lien_local: `http://x/rejoindre-equipe?invite=${numero}`,
    cree_le: new Date(CREATION).toISOString(),
    expire_le: new Date(CREATION + 900_000).toISOString(),
    expire_le_ms: CREATION + 900_000,
    statut: 'active',
    ...changes,
  };
}

describe('ajouterInvitation', () => {
  it('met la nouvelle en tête ; la 31e fait tomber la plus ancienne, la liste reste à 30', () => {
    let liste: Invitation[] = [];
    for (let n = 1; n <= 30; n++) liste = ajouterInvitation(liste, invitation(n));
    expect(liste).toHaveLength(30);
    const avant = liste;
    liste = ajouterInvitation(liste, invitation(31));
    expect(liste).toHaveLength(30);
    expect(liste[0]!.code).toBe('000031');
    expect(liste.at(-1)!.code).toBe('000002');
    expect(liste.map((i) => i.code)).not.toContain('000001');
    // the list it was given is left as it was
    expect(avant).toHaveLength(30);
    expect(avant[0]!.code).toBe('000030');
  });
});

describe('verifierInvitation', () => {
  const expiration = CREATION + 900_000;
  it.each<[string, Partial<Invitation>, string, number, string | null]>([
    ['valide à l’instant exact de l’expiration', {}, '000001', expiration, null],
    ['valide avec des espaces autour du code saisi', {}, '  000001 ', CREATION, null],
    ['expirée une milliseconde après', {}, '000001', expiration + 1, raisonsInvitation.expiree],
    ['annulée et expirée : annulée', { statut: 'annulee' }, '000001', expiration + 60_000, raisonsInvitation.annulee],
    ['consommée et expirée : utilisée', { statut: 'consommee' }, '000001', expiration + 60_000, raisonsInvitation.consommee],
    ['annulée avant d’être comparée au code', { statut: 'annulee' }, '999999', CREATION, raisonsInvitation.annulee],
    ['expirée avant d’être comparée au code', {}, '999999', expiration + 1, raisonsInvitation.expiree],
    ['code différent', {}, '000002', CREATION, raisonsInvitation.incorrecte],
    // the text decides, not the number, when the two disagree
    [
      'expire_le_ms plus tardif ignoré',
      { expire_le_ms: expiration + 3_600_000 },
      '000001',
      expiration + 1,
      raisonsInvitation.expiree,
    ],
    ['expire_le illisible : expire_le_ms sert', { expire_le: 'jamais' }, '000001', expiration, null],
    [
      'aucune échéance lisible : expirée',
      { expire_le: '', expire_le_ms: Number.NaN },
      '000001',
      CREATION,
      raisonsInvitation.expiree,
    ],
  ])('%s', (_cas, changes, saisi, maintenant, raison) => {
    const verdict = verifierInvitation(invitation(1, changes), saisi, maintenant);
    expect(verdict).toEqual(raison === null ? { valide: true } : { valide: false, raison });
  });
});

describe('messageInvitation', () => {
  // 08:50:30 local time, so the expiry reads 09:05 whatever the machine's time zone
  const creation = new Date(2026, 10, 20, 8, 50, 30).getTime();
  const inv = () => {
    tirages(482_913);
    return creerInvitation('c-1', 'awa', 'Awa Diallo', '', 'http://192.168.1.20:47820', creation);
  };

  it('donne le texte ligne par ligne, heure d’expiration locale HH:MM', () => {
    expect(messageInvitation('VELKOR Studelio Pro', inv(), 'Wi-Fi Équipe', 'Jean Okemba').split('\n')).toEqual([
      "*VELKOR | Invitation à rejoindre l'équipe*",
      '',
      'Bonjour *Awa Diallo*,',
      '',
      'Votre accès collaborateur à *VELKOR Studelio Pro* est prêt.',
      '',
      "*1. Rejoignez le Wi-Fi de l'équipe*",
      "Connectez votre appareil à Wi-Fi Équipe. L'appareil maître doit être allumé et le partage local actif.",
      '',
      '*2. Ouvrez votre invitation*',
      'http://192.168.1.20:47820/rejoindre-equipe?invite=482913',
      "Code d'invitation : *482913*",
      "Valable jusqu'à *09:05*, soit 15 minutes après sa génération.",
      '',
      '*3. Connectez-vous à votre compte*',
      "Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *awa*, votre mot de passe et votre PIN personnel à six chiffres.",
      '',
      'Si votre invitation a expiré, demandez-en une nouvelle à Jean Okemba.',
    ]);
  });

  it.each(['', '   '])('un nom Wi-Fi vide (%j) devient « le réseau Wi-Fi de l’équipe »', (nomWifi) => {
    const lignes = messageInvitation('App', inv(), nomWifi, 'Jean').split('\n');
    expect(lignes[7]).toBe(
      "Connectez votre appareil à le réseau Wi-Fi de l'équipe. L'appareil maître doit être allumé et le partage local actif.",
    );
  });
});

describe('partagerWhatsApp', () => {
  const texte = 'Bonjour *Awa*,\nCode : 123 456 & plus';
  const encode = encodeURIComponent(texte);

  function fenetre(pont?: { invoquer: (commande: string, args: object) => Promise<unknown> }) {
    const open = vi.fn();
    vi.stubGlobal('window', { open, __velkorHote: pont });
    return open;
  }

  it.each([
    ['+242 06 123 45 67', `https://wa.me/242061234567?text=${encode}`],
    ['(+33) 6-12-34', `https://wa.me/3361234?text=${encode}`],
    // no digit: WhatsApp's share without a recipient, never a number the owner did not type
    ['', `https://wa.me/?text=${encode}`],
    ['+', `https://wa.me/?text=${encode}`],
  ])('sans hôte, le numéro %j ouvre %s dans un nouvel onglet sans opener ni referrer', async (numero, url) => {
    const open = fenetre();
    await partagerWhatsApp(texte, numero);
    expect(open).toHaveBeenCalledExactlyOnceWith(url, '_blank', 'noopener,noreferrer');
  });

  it('passe par la commande de l’hôte quand elle existe, et par un onglet quand elle échoue', async () => {
    const invoquer = vi.fn().mockResolvedValueOnce(null).mockRejectedValueOnce(new Error('adresse refusée'));
    const open = fenetre({ invoquer });
    await partagerWhatsApp(texte, '+242 061');
    expect(invoquer).toHaveBeenCalledWith('ouvrir_url_externe', { url: `https://wa.me/242061?text=${encode}` });
    expect(open).not.toHaveBeenCalled();

    await partagerWhatsApp(texte, '');
    expect(invoquer).toHaveBeenLastCalledWith('ouvrir_url_externe', { url: `https://wa.me/?text=${encode}` });
    expect(open).toHaveBeenCalledExactlyOnceWith(`https://wa.me/?text=${encode}`, '_blank', 'noopener,noreferrer');
  });
});
