// A desktop's notification service, played on a session bus of the test's own: a private
// dbus-daemon, and on it a connection that owns org.freedesktop.Notifications, records
// every notification it is sent and can "click" one (its ActionInvoked signal). This is
// the service GLib's notifications reach outside a sandbox when no org.gtk.Notifications
// server is on the bus, and the one a test forces with GNOTIFICATION_BACKEND=freedesktop.
//
// The bus is spoken directly over its socket (little-endian messages, the EXTERNAL sign-in
// with the process's uid): only the few types and calls this service needs.

import { spawn, type ChildProcess } from 'node:child_process';
import { connect, type Socket } from 'node:net';

// --- Values in the bus's wire format --------------------------------------------------------

const ALIGNEMENTS: Record<string, number> = {
  y: 1,
  b: 4,
  n: 2,
  q: 2,
  i: 4,
  u: 4,
  x: 8,
  t: 8,
  d: 8,
  s: 4,
  o: 4,
  g: 1,
  a: 4,
  '(': 8,
  '{': 8,
  v: 1,
  h: 4,
};

function finType(signature: string, debut: number): number {
  const c = signature[debut];
  if (c === 'a') return finType(signature, debut + 1);
  if (c === '(' || c === '{') {
    const fermant = c === '(' ? ')' : '}';
    let i = debut + 1;
    while (signature[i] !== fermant) {
      if (i >= signature.length) throw new Error(`signature D-Bus invalide : ${signature}`);
      i = finType(signature, i);
    }
    return i + 1;
  }
  if (c === undefined || !(c in ALIGNEMENTS)) throw new Error(`signature D-Bus invalide : ${signature}`);
  return debut + 1;
}

/** The complete types of a signature, one by one ("susa{sv}" → s, u, s, a{sv}). */
function typesComplets(signature: string): string[] {
  const types: string[] = [];
  for (let i = 0; i < signature.length;) {
    const fin = finType(signature, i);
    types.push(signature.slice(i, fin));
    i = fin;
  }
  return types;
}

// A variant is [signature, value]; a dict entry is [key, value]; arrays and structs are arrays.
type Variant = [string, unknown];

class Ecrivain {
  private tampon = Buffer.alloc(256);
  position = 0;

  private place(n: number) {
    if (this.position + n <= this.tampon.length) return;
    const plus = Buffer.alloc(Math.max(this.tampon.length * 2, this.position + n));
    this.tampon.copy(plus);
    this.tampon = plus;
  }

  aligner(n: number) {
    const bourrage = (n - (this.position % n)) % n;
    this.place(bourrage);
    this.tampon.fill(0, this.position, this.position + bourrage);
    this.position += bourrage;
  }

  private octets(o: Buffer) {
    this.place(o.length);
    o.copy(this.tampon, this.position);
    this.position += o.length;
  }

  private nombre(taille: number, ecrire: (t: Buffer, p: number) => void) {
    this.place(taille);
    ecrire(this.tampon, this.position);
    this.position += taille;
  }

  ecrire(type: string, valeur: unknown): void {
    const c = type[0]!;
    this.aligner(ALIGNEMENTS[c]!);
    switch (c) {
      case 'y':
        return this.nombre(1, (t, p) => t.writeUInt8(valeur as number, p));
      case 'b':
        return this.nombre(4, (t, p) => t.writeUInt32LE(valeur ? 1 : 0, p));
      case 'n':
        return this.nombre(2, (t, p) => t.writeInt16LE(valeur as number, p));
      case 'q':
        return this.nombre(2, (t, p) => t.writeUInt16LE(valeur as number, p));
      case 'i':
        return this.nombre(4, (t, p) => t.writeInt32LE(valeur as number, p));
      case 'u':
      case 'h':
        return this.nombre(4, (t, p) => t.writeUInt32LE(valeur as number, p));
      case 'x':
        return this.nombre(8, (t, p) => t.writeBigInt64LE(BigInt(valeur as number), p));
      case 't':
        return this.nombre(8, (t, p) => t.writeBigUInt64LE(BigInt(valeur as number), p));
      case 'd':
        return this.nombre(8, (t, p) => t.writeDoubleLE(valeur as number, p));
      case 's':
      case 'o': {
        const texte = Buffer.from(valeur as string, 'utf8');
        this.ecrire('u', texte.length);
        return this.octets(Buffer.concat([texte, Buffer.from([0])]));
      }
      case 'g': {
        const texte = Buffer.from(valeur as string, 'ascii');
        this.ecrire('y', texte.length);
        return this.octets(Buffer.concat([texte, Buffer.from([0])]));
      }
      case 'v': {
        const [signature, contenu] = valeur as Variant;
        this.ecrire('g', signature);
        return this.ecrire(signature, contenu);
      }
      case 'a': {
        const element = type.slice(1);
        const ouLongueur = this.position;
        this.ecrire('u', 0);
        this.aligner(ALIGNEMENTS[element[0]!]!);
        const debut = this.position;
        for (const e of valeur as unknown[]) this.ecrire(element, e);
        this.tampon.writeUInt32LE(this.position - debut, ouLongueur);
        return;
      }
      default: {
        // a struct or a dict entry: its fields in order
        const champs = typesComplets(type.slice(1, -1));
        champs.forEach((champ, k) => this.ecrire(champ, (valeur as unknown[])[k]));
      }
    }
  }

  contenu(): Buffer {
    return this.tampon.subarray(0, this.position);
  }
}

class Lecteur {
  constructor(
    private readonly tampon: Buffer,
    public position = 0,
  ) {}

  aligner(n: number) {
    this.position += (n - (this.position % n)) % n;
  }

  private avancer<T>(taille: number, lire: (p: number) => T): T {
    const valeur = lire(this.position);
    this.position += taille;
    return valeur;
  }

  lire(type: string): unknown {
    const c = type[0]!;
    this.aligner(ALIGNEMENTS[c]!);
    const t = this.tampon;
    switch (c) {
      case 'y':
        return this.avancer(1, (p) => t.readUInt8(p));
      case 'b':
        return this.avancer(4, (p) => t.readUInt32LE(p) !== 0);
      case 'n':
        return this.avancer(2, (p) => t.readInt16LE(p));
      case 'q':
        return this.avancer(2, (p) => t.readUInt16LE(p));
      case 'i':
        return this.avancer(4, (p) => t.readInt32LE(p));
      case 'u':
      case 'h':
        return this.avancer(4, (p) => t.readUInt32LE(p));
      case 'x':
        return this.avancer(8, (p) => t.readBigInt64LE(p));
      case 't':
        return this.avancer(8, (p) => t.readBigUInt64LE(p));
      case 'd':
        return this.avancer(8, (p) => t.readDoubleLE(p));
      case 's':
      case 'o': {
        const longueur = this.lire('u') as number;
        return this.avancer(longueur + 1, (p) => t.toString('utf8', p, p + longueur));
      }
      case 'g': {
        const longueur = this.lire('y') as number;
        return this.avancer(longueur + 1, (p) => t.toString('ascii', p, p + longueur));
      }
      case 'v': {
        const signature = this.lire('g') as string;
        return [signature, this.lire(signature)] satisfies Variant;
      }
      case 'a': {
        const longueur = this.lire('u') as number;
        const element = type.slice(1);
        this.aligner(ALIGNEMENTS[element[0]!]!);
        const fin = this.position + longueur;
        const elements: unknown[] = [];
        while (this.position < fin) elements.push(this.lire(element));
        return elements;
      }
      default:
        return typesComplets(type.slice(1, -1)).map((champ) => this.lire(champ));
    }
  }
}

// --- Messages ---------------------------------------------------------------------------------

const APPEL = 1;
const RETOUR = 2;
const ERREUR = 3;
const SIGNAL = 4;
const SANS_REPONSE = 0x1;

// header fields
const CHEMIN = 1;
const INTERFACE = 2;
const MEMBRE = 3;
const NOM_ERREUR = 4;
const EN_REPONSE_A = 5;
const DESTINATION = 6;
const EXPEDITEUR = 7;
const SIGNATURE = 8;

interface Message {
  type: number;
  drapeaux: number;
  serie: number;
  champs: Map<number, unknown>;
  corps: unknown[];
}

function encoder(
  type: number,
  serie: number,
  champs: [number, string, unknown][],
  signature = '',
  corps: unknown[] = [],
): Buffer {
  const ecrivainCorps = new Ecrivain();
  typesComplets(signature).forEach((t, k) => ecrivainCorps.ecrire(t, corps[k]));
  const corpsEncode = ecrivainCorps.contenu();
  const tete = new Ecrivain();
  for (const octet of ['l'.charCodeAt(0), type, 0, 1]) tete.ecrire('y', octet);
  tete.ecrire('u', corpsEncode.length);
  tete.ecrire('u', serie);
  const tous = signature ? [...champs, [SIGNATURE, 'g', signature] as [number, string, unknown]] : champs;
  tete.ecrire(
    'a(yv)',
    tous.map(([code, sig, valeur]) => [code, [sig, valeur]]),
  );
  tete.aligner(8);
  return Buffer.concat([tete.contenu(), corpsEncode]);
}

/** The length of the message at the start of `tampon`, or null while it is incomplete. */
function longueurMessage(tampon: Buffer): number | null {
  if (tampon.length < 16) return null;
  if (tampon[0] !== 'l'.charCodeAt(0)) throw new Error('message D-Bus gros-boutiste : non pris en charge');
  const champs = 16 + tampon.readUInt32LE(12);
  const total = champs + ((8 - (champs % 8)) % 8) + tampon.readUInt32LE(4);
  return tampon.length >= total ? total : null;
}

function decoder(octets: Buffer): Message {
  const lecteur = new Lecteur(octets);
  lecteur.position = 1;
  const type = lecteur.lire('y') as number;
  const drapeaux = lecteur.lire('y') as number;
  lecteur.lire('y');
  lecteur.lire('u');
  const serie = lecteur.lire('u') as number;
  const champs = new Map((lecteur.lire('a(yv)') as [number, Variant][]).map(([code, [, valeur]]) => [code, valeur]));
  lecteur.aligner(8);
  const lecteurCorps = new Lecteur(octets.subarray(lecteur.position));
  const signature = (champs.get(SIGNATURE) as string | undefined) ?? '';
  return { type, drapeaux, serie, champs, corps: typesComplets(signature).map((t) => lecteurCorps.lire(t)) };
}

// --- A connection to the bus ----------------------------------------------------------------

/** The socket of a bus address ("unix:path=…" or "unix:abstract=…", maybe among others). */
function cheminSocket(adresse: string): string {
  for (const partie of adresse.split(';')) {
    const [transport, reste = ''] = partie.split(/:(.*)/s);
    if (transport !== 'unix') continue;
    const cles = Object.fromEntries(reste.split(',').map((kv) => kv.split(/=(.*)/s) as [string, string]));
    if (cles.path) return decodeURIComponent(cles.path);
    if (cles.abstract) return `\0${decodeURIComponent(cles.abstract)}`;
  }
  throw new Error(`adresse de bus non prise en charge : ${adresse}`);
}

class ConnexionBus {
  private serie = 0;
  private recu = Buffer.alloc(0);
  private readonly attentes = new Map<number, { fin: (corps: unknown[]) => void; echec: (e: Error) => void }>();
  surAppel: (message: Message) => void = () => undefined;
  nom = '';

  private constructor(private readonly socket: Socket) {}

  static async ouvrir(adresse: string): Promise<ConnexionBus> {
    const socket = connect(cheminSocket(adresse));
    await new Promise<void>((fin, echec) => {
      socket.once('connect', fin);
      socket.once('error', echec);
    });
    // sign-in: the uid the bus sees on the socket, as hexadecimal digits of its text
    const uid = Buffer.from(String(process.getuid?.() ?? 0)).toString('hex');
    socket.write(Buffer.from([0]));
    socket.write(`AUTH EXTERNAL ${uid}\r\n`);
    const reponse = await new Promise<string>((fin, echec) => {
      let texte = '';
      const lire = (morceau: Buffer) => {
        texte += morceau.toString('latin1');
        if (!texte.includes('\r\n')) return;
        socket.off('data', lire);
        fin(texte);
      };
      socket.on('data', lire);
      socket.once('error', echec);
    });
    if (!reponse.startsWith('OK ')) throw new Error(`connexion au bus refusée : ${reponse.trim()}`);
    socket.write('BEGIN\r\n');
    const connexion = new ConnexionBus(socket);
    socket.on('data', (morceau: Buffer) => connexion.recevoir(morceau));
    socket.on('error', () => undefined);
    [connexion.nom] = (await connexion.appeler(
      'org.freedesktop.DBus',
      '/org/freedesktop/DBus',
      'org.freedesktop.DBus',
      'Hello',
    )) as [string];
    return connexion;
  }

  private recevoir(morceau: Buffer) {
    this.recu = Buffer.concat([this.recu, morceau]);
    for (let longueur = longueurMessage(this.recu); longueur !== null; longueur = longueurMessage(this.recu)) {
      const message = decoder(this.recu.subarray(0, longueur));
      this.recu = this.recu.subarray(longueur);
      const enReponseA = message.champs.get(EN_REPONSE_A) as number | undefined;
      const attente = enReponseA === undefined ? undefined : this.attentes.get(enReponseA);
      if (attente) this.attentes.delete(enReponseA!);
      if (message.type === RETOUR && attente) attente.fin(message.corps);
      else if (message.type === ERREUR && attente)
        // an error's body is its text, when it has one
        attente.echec(new Error(`${String(message.champs.get(NOM_ERREUR))} : ${JSON.stringify(message.corps[0] ?? '')}`));
      else if (message.type === APPEL) this.surAppel(message);
    }
  }

  appeler(
    destination: string,
    chemin: string,
    iface: string,
    membre: string,
    signature = '',
    corps: unknown[] = [],
  ): Promise<unknown[]> {
    const serie = ++this.serie;
    const reponse = new Promise<unknown[]>((fin, echec) => this.attentes.set(serie, { fin, echec }));
    this.socket.write(
      encoder(
        APPEL,
        serie,
        [
          [CHEMIN, 'o', chemin],
          [INTERFACE, 's', iface],
          [MEMBRE, 's', membre],
          [DESTINATION, 's', destination],
        ],
        signature,
        corps,
      ),
    );
    return reponse;
  }

  repondre(appel: Message, signature = '', corps: unknown[] = []) {
    if (appel.drapeaux & SANS_REPONSE) return;
    this.socket.write(
      encoder(
        RETOUR,
        ++this.serie,
        [
          [EN_REPONSE_A, 'u', appel.serie],
          [DESTINATION, 's', appel.champs.get(EXPEDITEUR)],
        ],
        signature,
        corps,
      ),
    );
  }

  refuser(appel: Message, nomErreur: string, texte: string) {
    if (appel.drapeaux & SANS_REPONSE) return;
    this.socket.write(
      encoder(
        ERREUR,
        ++this.serie,
        [
          [NOM_ERREUR, 's', nomErreur],
          [EN_REPONSE_A, 'u', appel.serie],
          [DESTINATION, 's', appel.champs.get(EXPEDITEUR)],
        ],
        's',
        [texte],
      ),
    );
  }

  emettre(chemin: string, iface: string, membre: string, signature: string, corps: unknown[]) {
    this.socket.write(
      encoder(
        SIGNAL,
        ++this.serie,
        [
          [CHEMIN, 'o', chemin],
          [INTERFACE, 's', iface],
          [MEMBRE, 's', membre],
        ],
        signature,
        corps,
      ),
    );
  }

  fermer() {
    this.socket.destroy();
  }
}

// --- The session bus and the notification service ---------------------------------------------

export interface BusSession {
  adresse: string;
  arreter(): Promise<void>;
}

/** A dbus-daemon of the test's own, as a desktop session has; resolves once it listens. */
export async function demarrerBusSession(): Promise<BusSession> {
  const processus: ChildProcess = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const adresse = await new Promise<string>((fin, echec) => {
    let sortie = '';
    const minuterie = setTimeout(() => echec(new Error('délai dépassé : adresse du bus de session')), 10_000);
    processus.stdout!.on('data', (morceau: Buffer) => {
      sortie += morceau.toString();
      const ligne = /^(.+)\n/.exec(sortie)?.[1];
      if (!ligne) return;
      clearTimeout(minuterie);
      fin(ligne);
    });
    processus.once('error', echec);
  });
  return {
    adresse,
    async arreter() {
      if (processus.exitCode !== null || processus.signalCode !== null) return;
      const fin = new Promise((r) => processus.once('exit', r));
      processus.kill('SIGTERM');
      await fin;
    },
  };
}

export interface NotificationRecue {
  /** The service's number for it, as ActionInvoked names it. */
  id: number;
  titre: string;
  texte: string;
  /** Action keys and labels, in pairs ("default", ""…). */
  actions: string[];
  /** The hints, by name (desktop-entry, urgency…). */
  indications: Record<string, unknown>;
}

const NOM_SERVICE = 'org.freedesktop.Notifications';
const CHEMIN_SERVICE = '/org/freedesktop/Notifications';

export class ServiceNotifications {
  readonly recues: NotificationRecue[] = [];
  private prochainId = 1;

  private constructor(private readonly connexion: ConnexionBus) {
    connexion.surAppel = (appel) => this.repondre(appel);
  }

  /** Owns the notification service's name on the bus at `adresse`. */
  static async demarrer(adresse: string): Promise<ServiceNotifications> {
    const connexion = await ConnexionBus.ouvrir(adresse);
    const service = new ServiceNotifications(connexion);
    // 4: do not queue; 1 in reply: the name is ours
    const [issue] = await connexion.appeler(
      'org.freedesktop.DBus',
      '/org/freedesktop/DBus',
      'org.freedesktop.DBus',
      'RequestName',
      'su',
      [NOM_SERVICE, 4],
    );
    if (issue !== 1) throw new Error(`le nom ${NOM_SERVICE} est déjà pris sur ce bus`);
    return service;
  }

  private repondre(appel: Message) {
    const membre = appel.champs.get(MEMBRE);
    if (appel.champs.get(INTERFACE) !== NOM_SERVICE) {
      return this.connexion.refuser(appel, 'org.freedesktop.DBus.Error.UnknownMethod', `inconnu : ${String(membre)}`);
    }
    switch (membre) {
      case 'Notify': {
        const [, remplace, , titre, texte, actions, indications] = appel.corps as [
          string,
          number,
          string,
          string,
          string,
          string[],
          [string, Variant][],
        ];
        const id = remplace || this.prochainId++;
        this.recues.push({
          id,
          titre,
          texte,
          actions,
          indications: Object.fromEntries(indications.map(([nom, [, valeur]]) => [nom, valeur])),
        });
        return this.connexion.repondre(appel, 'u', [id]);
      }
      case 'GetCapabilities':
        return this.connexion.repondre(appel, 'as', [['actions', 'body']]);
      case 'GetServerInformation':
        return this.connexion.repondre(appel, 'ssss', ['essai', 'velkor', '1.0', '1.2']);
      case 'CloseNotification':
        this.connexion.repondre(appel);
        return this.connexion.emettre(CHEMIN_SERVICE, NOM_SERVICE, 'NotificationClosed', 'uu', [appel.corps[0], 3]);
      default:
        return this.connexion.refuser(appel, 'org.freedesktop.DBus.Error.UnknownMethod', `inconnu : ${String(membre)}`);
    }
  }

  /** Waits for the `nombre`-th notification received, and returns it. */
  async attendreNotification(nombre: number, delaiMs = 30_000): Promise<NotificationRecue> {
    const fin = Date.now() + delaiMs;
    while (this.recues.length < nombre) {
      if (Date.now() > fin) throw new Error(`délai dépassé : notification n° ${nombre} (${this.recues.length} reçue(s))`);
      await new Promise((r) => setTimeout(r, 100));
    }
    return this.recues[nombre - 1]!;
  }

  /** What a click on the notification does: the service tells its sender which action was chosen. */
  invoquerAction(id: number, action = 'default') {
    this.connexion.emettre(CHEMIN_SERVICE, NOM_SERVICE, 'ActionInvoked', 'us', [id, action]);
  }

  fermer() {
    this.connexion.fermer();
  }
}
