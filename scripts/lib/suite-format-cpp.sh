#!/usr/bin/env bash
# Checks that every C++ file of the host, the sharing server, their shared base, the entry
# points, the tests, the tools and the benchmarks is formatted as .clang-format says.
# Exits non-zero and names the files that are not; `clang-format -i <file>` formats one.
#
#   bash scripts/lib/suite-format-cpp.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

formateur=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formateur" ]; then
  echo "clang-format introuvable (paquet Debian clang-format)." >&2
  exit 1
fi

# Tracked files and new ones not ignored, as they are in the work tree.
fichiers=()
while IFS= read -r fichier; do
  [ -f "$fichier" ] && fichiers+=("$fichier")
done < <(git ls-files --cached --others --exclude-standard -- \
  'host/*.cpp' 'host/*.hpp' 'wifi/*.cpp' 'wifi/*.hpp' 'commun/*.cpp' 'commun/*.hpp' \
  'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'tools/*.cpp' 'tools/*.hpp' \
  'bench/*.cpp' 'bench/*.hpp' | sort -u)

mal_formes=()
for fichier in "${fichiers[@]}"; do
  "$formateur" --dry-run --Werror "$fichier" >/dev/null 2>&1 || mal_formes+=("$fichier")
done

echo "${#fichiers[@]} fichiers C++ vérifiés avec $("$formateur" --version | head -n 1)"
if [ ${#mal_formes[@]} -gt 0 ]; then
  echo "Fichiers à reformater (clang-format -i <fichier>) :"
  for fichier in "${mal_formes[@]}"; do
    echo "  $fichier"
    { "$formateur" --dry-run "$fichier" 2>&1 || true; } | head -n 6 | sed 's/^/    /'
  done
  exit 1
fi
echo "Tous sont formatés."
