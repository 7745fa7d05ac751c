#!/usr/bin/env bash
# The sharing server against nginx (Debian's) on loopback, in the same run, with wrk:
#  1. GET /api/wifi/info, Connection: close, 50 connections — requests per second and
#     99th-percentile latency, nginx serving the same JSON bytes as a static file with
#     keep-alive off;
#  2. GET /api/wifi/snapshot of 25 000 records (about 10 MB), 10 clients — against nginx
#     serving the same bytes from a file.
# The server is the command harness (build/velkor-commandes), driven like the main device.
#
#   bash bench/wifi/bench_http.sh [build folder, default: build] [seconds per run, default: 10]
set -euo pipefail
cd "$(dirname "$0")/../.."
construction=${1:-build}
duree=${2:-10}
harnais="$construction/velkor-commandes"
[ -x "$harnais" ] || { echo "Introuvable : $harnais (lancer d'abord scripts/build)" >&2; exit 1; }

travail=$(mktemp -d)
# nginx workers run as an unprivileged user and must read the served files.
chmod 755 "$travail"
pid_harnais=""
pid_nginx=""
nettoyer() {
  [ -n "$pid_nginx" ] && kill "$pid_nginx" 2>/dev/null || true
  [ -n "$pid_harnais" ] && kill "$pid_harnais" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$travail"
}
trap nettoyer EXIT

port_libre() {
  node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})'
}
port_serveur=$(port_libre)
port_nginx=$(port_libre)

# The published data: 25 000 records over five tables, about 400 bytes each.
node - "$travail/commande.json" "$port_serveur" <<'JS'
const [fichier, port] = process.argv.slice(2);
const tables = ["unites_enseignement", "emploi_du_temps", "examens_notes", "inscriptions", "budget"];
const donnees = Object.fromEntries(tables.map((t) => [t, []]));
for (let i = 0; i < 25000; i++) {
  const n = String(i);
  donnees[tables[i % 5]].push({
    id: "2f1c9a7e-4b1d-4c3a-9e2f-" + n.padStart(12, "0"), op_uuid: "7d3e1b2a-5c4f-4e6d-8a9b-0c1d2e3f" + n.padStart(4, "0").slice(-4),
    version_enregistrement: 1 + (i % 7), cree_le: "2026-02-14T09:30:12.345Z", modifie_le: "2026-02-20T16:05:44.001Z",
    est_exemple: false, est_formation: false, intitule: "Analyse mathématique et algèbre linéaire — groupe " + n,
    code: "UE-" + n, semestre: "S" + (1 + (i % 6)), credits: 6, coefficient: 2, enseignant: "Mme Dubois-Lefèvre",
    date: "14/02/2026",
  });
}
const snapshot = {
  app_nom: "VELKOR", structure: { nomOrganisme: "Université" },
  comptes: [{ id: "c1", identifiant: "alice", role: "gestionnaire", actif: true, sel_hex: "5e1", pin_hash_hex: "aa11" }],
  tables: donnees, tombstones: [],
};
const ligne = { cmd: "demarrer_serveur_wifi", args: { port: Number(port), snapshotJson: JSON.stringify(snapshot) } };
require("fs").writeFileSync(fichier, JSON.stringify(ligne) + "\n");
JS

# The harness reads its commands from a FIFO kept open until the end.
mkfifo "$travail/entree"
LOCALAPPDATA="$travail/donnees" "$harnais" <"$travail/entree" >"$travail/sortie" &
pid_harnais=$!
exec 3>"$travail/entree"
cat "$travail/commande.json" >&3
for _ in $(seq 1 200); do grep -q '"ok"' "$travail/sortie" 2>/dev/null && break; sleep 0.05; done
grep -q '"ok":true' "$travail/sortie" || { echo "Démarrage du serveur impossible : $(cat "$travail/sortie")" >&2; exit 1; }

base="http://127.0.0.1:$port_serveur"
jeton=$(curl -s -X POST -H 'Content-Type: application/json' -d '{"identifiant":"alice","pin_hash_hex":"aa11"}' \
  "$base/api/wifi/login" | node -e 'let t="";process.stdin.on("data",d=>t+=d).on("end",()=>console.log(JSON.parse(t).token))')

mkdir -p "$travail/www"
curl -s "$base/api/wifi/info" -o "$travail/www/info.json"
curl -s -H "Authorization: Bearer $jeton" "$base/api/wifi/snapshot" -o "$travail/www/snapshot.json"

cat >"$travail/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $travail/nginx.pid;
error_log $travail/nginx-erreurs.log;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_timeout 0;
  sendfile on;
  client_body_temp_path $travail/tmp;
  proxy_temp_path $travail/tmp;
  fastcgi_temp_path $travail/tmp;
  uwsgi_temp_path $travail/tmp;
  scgi_temp_path $travail/tmp;
  server {
    listen 127.0.0.1:$port_nginx;
    root $travail/www;
    default_type application/json;
  }
}
CONF
mkdir -p "$travail/tmp"
nginx -c "$travail/nginx.conf" -p "$travail" &
pid_nginx=$!
for _ in $(seq 1 100); do curl -sf "http://127.0.0.1:$port_nginx/info.json" >/dev/null && break; sleep 0.05; done
cmp -s <(curl -s "http://127.0.0.1:$port_nginx/snapshot.json") "$travail/www/snapshot.json" \
  || { echo "nginx ne sert pas les mêmes octets" >&2; exit 1; }

# wrk's figures: requests per second and the 99th percentile in milliseconds.
mesurer() {
  local sortie
  sortie=$(wrk -t2 "-c$1" "-d${duree}s" --latency -H 'Connection: close' "${@:3}" "$2")
  local rps p99
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$sortie")
  p99=$(awk '$1 == "99%" {v=$2; if (v ~ /us$/) {sub(/us/,"",v); v/=1000} else if (v ~ /ms$/) {sub(/ms/,"",v)} else if (v ~ /s$/) {sub(/s/,"",v); v*=1000}; print v}' <<<"$sortie")
  local erreurs
  erreurs=$(awk '/Non-2xx|Socket errors/ {print}' <<<"$sortie")
  [ -n "$erreurs" ] && echo "    ($erreurs)" >&2
  echo "$rps $p99"
}

echo "GET /api/wifi/info — Connection: close, 50 connexions, ${duree} s, $(stat -c %s "$travail/www/info.json") octets"
read -r rps_n p99_n < <(mesurer 50 "http://127.0.0.1:$port_nginx/info.json")
read -r rps_s p99_s < <(mesurer 50 "$base/api/wifi/info")
printf '  nginx   : %10.0f req/s   p99 %8.2f ms\n' "$rps_n" "$p99_n"
printf '  serveur : %10.0f req/s   p99 %8.2f ms\n' "$rps_s" "$p99_s"
awk -v a="$rps_s" -v b="$rps_n" -v c="$p99_s" -v d="$p99_n" \
  'BEGIN {printf "  ratio req/s : %.2f (objectif >= 1)   ratio p99 : %.2f (objectif <= 1)\n", a/b, c/d}'

echo
echo "GET /api/wifi/snapshot — $(stat -c %s "$travail/www/snapshot.json") octets, 10 clients, ${duree} s"
read -r rps_n p99_n < <(mesurer 10 "http://127.0.0.1:$port_nginx/snapshot.json")
read -r rps_s p99_s < <(mesurer 10 "$base/api/wifi/snapshot" -H "Authorization: Bearer $jeton")
printf '  nginx   : %10.1f req/s   p99 %8.2f ms\n' "$rps_n" "$p99_n"
printf '  serveur : %10.1f req/s   p99 %8.2f ms\n' "$rps_s" "$p99_s"
awk -v a="$rps_s" -v b="$rps_n" -v c="$p99_s" -v d="$p99_n" \
  'BEGIN {printf "  ratio req/s : %.2f (objectif >= 1)   ratio p99 : %.2f (objectif <= 2)\n", a/b, c/d}'
exec 3>&-
