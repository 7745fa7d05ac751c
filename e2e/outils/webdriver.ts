// A small W3C WebDriver client: just the commands the desktop tests use.

export class ErreurWebDriver extends Error {}

/** Special keys, as WebDriver codes them in typed text. */
export const TOUCHES = { retourArriere: '\uE003' } as const;

const CLE_ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

export class SessionWebDriver {
  constructor(
    readonly adresse: string,
    readonly id: string,
  ) {}

  static async creer(adresse: string, capacites: object): Promise<SessionWebDriver> {
    const valeur = (await requete(adresse, 'POST', '/session', { capabilities: capacites })) as {
      sessionId: string;
    };
    return new SessionWebDriver(adresse, valeur.sessionId);
  }

  commande(methode: 'GET' | 'POST' | 'DELETE', chemin: string, corps?: object): Promise<unknown> {
    return requete(this.adresse, methode, `/session/${this.id}${chemin}`, corps);
  }

  executer<T>(script: string, ...args: unknown[]): Promise<T> {
    return this.commande('POST', '/execute/sync', { script, args }) as Promise<T>;
  }

  /** Runs `script` with its last argument a callback to call with the result. */
  executerAsync<T>(script: string, ...args: unknown[]): Promise<T> {
    return this.commande('POST', '/execute/async', { script, args }) as Promise<T>;
  }

  /**
   * Runs `fonction` inside the page with `argument` and returns its result, its promise
   * awaited. The function travels as its source text, so it must take nothing from the
   * code around it; a failure in the page comes back as an ErreurWebDriver.
   */
  async executerFonction<A, R>(fonction: (argument: A) => R | Promise<R>, argument: A): Promise<R> {
    const issue = await this.executerAsync<{ ok: boolean; valeur?: R; erreur?: string }>(
      `const [argument, fin] = arguments;
       Promise.resolve()
         .then(() => (${fonction.toString()})(argument))
         .then((valeur) => fin({ ok: true, valeur: valeur ?? null }), (e) => fin({ ok: false, erreur: String(e?.stack ?? e) }));`,
      argument,
    );
    if (!issue.ok) throw new ErreurWebDriver(`erreur dans la page : ${issue.erreur}`);
    return issue.valeur as R;
  }

  /** How long a script may run before the driver gives up on it. */
  async delaiScripts(ms: number): Promise<void> {
    await this.commande('POST', '/timeouts', { script: ms });
  }

  /** A page element returned by a script (`return element`), as a WebDriver reference. */
  async element(script: string, ...args: unknown[]): Promise<string> {
    const reference = await this.executer<Record<string, string> | null>(script, ...args);
    const id = reference ? reference[CLE_ELEMENT] : undefined;
    if (!id) throw new ErreurWebDriver(`élément introuvable : ${script} ${JSON.stringify(args)}`);
    return id;
  }

  /** Replaces the field's content with `texte`, typed key by key. */
  async saisir(element: string, texte: string): Promise<void> {
    await this.commande('POST', `/element/${element}/clear`, {});
    await this.appuyer(element, texte);
  }

  /** Types keys into the element as they are, after what it holds (TOUCHES for the special ones). */
  async appuyer(element: string, touches: string): Promise<void> {
    await this.commande('POST', `/element/${element}/value`, { text: touches });
  }

  async cliquer(element: string): Promise<void> {
    await this.commande('POST', `/element/${element}/click`, {});
  }

  titre(): Promise<string> {
    return this.commande('GET', '/title') as Promise<string>;
  }

  async capture(): Promise<Buffer> {
    return Buffer.from((await this.commande('GET', '/screenshot')) as string, 'base64');
  }

  async fermer(): Promise<void> {
    await requete(this.adresse, 'DELETE', `/session/${this.id}`).catch(() => undefined);
  }
}

async function requete(adresse: string, methode: string, chemin: string, corps?: object) {
  const reponse = await fetch(`${adresse}${chemin}`, {
    method: methode,
    headers: { 'Content-Type': 'application/json; charset=utf-8' },
    body: corps === undefined ? undefined : JSON.stringify(corps),
  });
  const json = (await reponse.json()) as { value: unknown };
  if (!reponse.ok) {
    const v = json.value as { error?: string; message?: string };
    throw new ErreurWebDriver(`${methode} ${chemin} : ${v?.error} ${v?.message}`);
  }
  return json.value;
}
