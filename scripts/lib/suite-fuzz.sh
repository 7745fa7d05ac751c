#!/usr/bin/env bash
# Fuzzes the sharing server for a bounded time: clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, each target from its seed corpus under tests/fuzz/corpus.
#   - lecteur_requete: the request reader on arbitrary bytes;
#   - echange: whole mutation bodies, from parse to state file, snapshot and pull.
# New inputs go to build-fuzz/corpus/<target>, never into the sources. Exits non-zero when
# a fuzzer finds a crash, a leak or a broken invariant.
#
#   bash scripts/lib/suite-fuzz.sh          (VELKOR_FUZZ_SECONDES=60 per target by default)
set -euo pipefail
cd "$(dirname "$0")/../.."

dossier=build-fuzz
duree=${VELKOR_FUZZ_SECONDES:-60}
compilateur=$(command -v clang++-14 || command -v clang++)
mkdir -p "$dossier/artefacts"

declare -A sources=(
  [lecteur_requete]="wifi/requete_http.cpp wifi/texte.cpp"
  [echange]="wifi/echange.cpp wifi/sessions.cpp wifi/jetons.cpp wifi/routes_connexion.cpp
             wifi/limitation.cpp wifi/fichier_etat.cpp
             wifi/json_outils.cpp wifi/reponse_http.cpp wifi/requete_http.cpp wifi/texte.cpp
             commun/environnement.cpp commun/noms_fichiers.cpp commun/horloge.cpp
             commun/ecriture_atomique.cpp"
)
declare -A bibliotheques=([lecteur_requete]="" [echange]="-lboost_json -lcrypto")

for cible in lecteur_requete echange; do
  echo "--- $cible"
  # shellcheck disable=SC2086 # the lists are meant to split into words
  "$compilateur" -std=c++20 -g -O1 -I. \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    ${sources[$cible]} "tests/fuzz/${cible}_fuzz.cpp" ${bibliotheques[$cible]} \
    -o "$dossier/fuzz_$cible"
  mkdir -p "$dossier/corpus/$cible"

  # The fuzzer's progress lines (one per new input) go to a log; its end is shown, and the
  # whole log when it fails.
  journal="$dossier/fuzz_$cible.log"
  if "$dossier/fuzz_$cible" -max_total_time="$duree" -max_len=70000 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dossier/artefacts/" \
    "$dossier/corpus/$cible" "tests/fuzz/corpus/$cible" >"$journal" 2>&1; then
    tail -n 15 "$journal"
  else
    code=$?
    cat "$journal"
    exit "$code"
  fi
done
