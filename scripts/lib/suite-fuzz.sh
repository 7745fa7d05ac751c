#!/usr/bin/env bash
# Fuzzes the sharing server's request reader for a bounded time: clang with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, from the seed corpus under
# tests/fuzz/corpus. New inputs go to build-fuzz/corpus, never into the sources. Exits
# non-zero when the fuzzer finds a crash, a leak or a broken invariant.
#
#   bash scripts/lib/suite-fuzz.sh          (VELKOR_FUZZ_SECONDES=60 by default)
set -euo pipefail
cd "$(dirname "$0")/../.."

dossier=build-fuzz
duree=${VELKOR_FUZZ_SECONDES:-60}
compilateur=$(command -v clang++-14 || command -v clang++)
mkdir -p "$dossier/corpus" "$dossier/artefacts"

"$compilateur" -std=c++20 -g -O1 -I. \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  wifi/requete_http.cpp wifi/texte.cpp tests/fuzz/lecteur_requete_fuzz.cpp \
  -o "$dossier/fuzz_lecteur_requete"

# The fuzzer's progress lines (one per new input) go to a log; its end is shown, and the
# whole log when it fails.
journal="$dossier/fuzz.log"
if "$dossier/fuzz_lecteur_requete" -max_total_time="$duree" -max_len=70000 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dossier/artefacts/" \
  "$dossier/corpus" tests/fuzz/corpus/lecteur_requete >"$journal" 2>&1; then
  tail -n 15 "$journal"
else
  code=$?
  cat "$journal"
  exit "$code"
fi
