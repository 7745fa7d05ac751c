// Reads the result files of every test suite (JUnit XML from CTest, JSON from Vitest,
// plain status files for single checks) and prints one line: "N passed, N failed".
// A suite that failed without leaving results counts as one failure. The failed tests are
// named again here, with the start of their message: a long run's log is often read only
// from its end.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const dossier = process.argv[2];
let reussis = 0;
let echoues = 0;
const echecs = [];

const debut = (texte) =>
  String(texte ?? '')
    .replace(/\u001b\[[0-9;]*m/g, '')
    .split('\n')
    .slice(0, 3)
    .join(' | ')
    .slice(0, 300);

for (const nom of readdirSync(dossier)
  .filter((n) => n.endsWith('.code'))
  .sort()) {
  const suite = nom.slice(0, -'.code'.length);
  const code = Number(readFileSync(join(dossier, nom), 'utf8').trim());
  let r = 0;
  let e = 0;
  const xml = join(dossier, `${suite}.xml`);
  const json = join(dossier, `${suite}.json`);
  if (existsSync(xml)) {
    const texte = readFileSync(xml, 'utf8');
    const attribut = (a) => Number(new RegExp(`<testsuite[^>]*\\s${a}="(\\d+)"`).exec(texte)?.[1] ?? 0);
    const total = attribut('tests');
    e = attribut('failures') + attribut('errors');
    r = total - e - attribut('skipped') - attribut('disabled');
    for (const [, nomCas] of texte.matchAll(
      /<testcase[^>]*\sname="([^"]*)"[^>]*>(?:(?!<\/testcase>|<testcase\b)[\s\S])*?<(?:failure|error)\b/g,
    )) {
      echecs.push(`${suite} : ${nomCas}`);
    }
  } else if (existsSync(json)) {
    const rapport = JSON.parse(readFileSync(json, 'utf8'));
    r = rapport.numPassedTests ?? 0;
    e = (rapport.numFailedTests ?? 0) + (rapport.numRuntimeErrorTestSuites ?? 0);
    for (const fichier of rapport.testResults ?? []) {
      const cas = (fichier.assertionResults ?? []).filter((a) => a.status === 'failed');
      for (const a of cas)
        echecs.push(`${suite} : ${relative('.', fichier.name)} › ${a.fullName} — ${debut(a.failureMessages?.[0])}`);
      if (fichier.status === 'failed' && cas.length === 0)
        echecs.push(`${suite} : ${relative('.', fichier.name)} — ${debut(fichier.message)}`);
    }
  } else {
    // A single check: its exit status is its result.
    if (code === 0) r = 1;
  }
  if (code !== 0 && e === 0) e = 1;
  console.log(`  ${suite} : ${r} réussi(s), ${e} échoué(s)`);
  reussis += r;
  echoues += e;
}
if (echecs.length > 0) {
  console.log('\nÉchecs :');
  for (const echec of echecs) console.log(`  ${echec}`);
}
console.log(`${reussis} passed, ${echoues} failed`);
process.exit(echoues === 0 ? 0 : 1);
