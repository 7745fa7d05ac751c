#!/usr/bin/env bash
# The application as a student installs it: the files `cmake --install` lays down pass the
# desktop's own validators, the Debian package holds them and declares what it needs, and
# the executable taken out of the package opens its window on a display (Xvfb). Expects
# the build of scripts/build (build/). Prints "N passed, N failed"; when scripts/test
# names a report file (VELKOR_JUNIT), each check is a test case of it.
#
#   bash scripts/lib/suite-installation.sh
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1

temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT

# --- What the checks compare against: the identity the application defines once -----
identite() { sed -n "s/^inline constexpr std::string_view $1 = \"\(.*\)\";$/\1/p" commun/identite.hpp; }
id=$(identite identifiant_paquet)
nom=$(identite nom_produit)
version=$(identite version)
executable=$(identite nom_executable)
tailles_png=(16 24 32 48 64 128 256 512)

# --- Accounting -------------------------------------------------------------------
reussis=0
echecs=0
cas_junit=""
echapper_xml() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g'; }
# controle <description> <command…>: runs one check in a subshell (what it sets does not
# last); its output is shown when it fails.
controle() {
  local description=$1
  shift
  local sortie
  if sortie=$("$@" 2>&1); then
    echo "  ok     $description"
    reussis=$((reussis + 1))
    cas_junit+="<testcase name=\"$(echapper_xml <<<"$description")\"/>"
  else
    echo "  ÉCHEC  $description"
    sed 's/^/         /' <<<"$sortie"
    echecs=$((echecs + 1))
    cas_junit+="<testcase name=\"$(echapper_xml <<<"$description")\"><failure>$(echapper_xml <<<"$sortie")</failure></testcase>"
  fi
}

# --- The installed files ------------------------------------------------------------
installe="$temp/installe"
DESTDIR="$installe" cmake --install build --prefix /usr >/dev/null
entree="$installe/usr/share/applications/$id.desktop"
metadonnees="$installe/usr/share/metainfo/$id.metainfo.xml"

valeur_entree() { sed -n "s/^$1=//p" "$entree"; }
entree_valide() {
  desktop-file-validate "$entree" || return 1
  # It starts the installed command, and names the icon and the window class the
  # application gives itself.
  [ -x "$installe/usr/bin/$(valeur_entree Exec)" ] || { echo "Exec ne nomme pas un exécutable installé"; return 1; }
  [ "$(valeur_entree Icon)" = "$id" ] || { echo "Icon=$(valeur_entree Icon), attendu $id"; return 1; }
  [ "$(valeur_entree StartupWMClass)" = "$id" ] || { echo "StartupWMClass=$(valeur_entree StartupWMClass), attendu $id"; return 1; }
  valeur_entree Categories | grep -Eq '(^|;)Education;' || { echo "catégorie Education absente"; return 1; }
}
metadonnees_valides() {
  appstreamcli validate --no-net "$metadonnees" || return 1
  grep -q "<id>$id</id>" "$metadonnees" || { echo "identifiant différent de $id"; return 1; }
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metadonnees" \
    || { echo "launchable ne nomme pas $id.desktop"; return 1; }
  grep -Eq "<release version=\"$version\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"" "$metadonnees" \
    || { echo "aucune version $version datée dans les releases"; return 1; }
}
icones_installees() {
  local manquantes=0 taille largeur
  for taille in "${tailles_png[@]}"; do
    local png="$installe/usr/share/icons/hicolor/${taille}x${taille}/apps/$id.png"
    # A PNG's width sits at bytes 16-19 of its header.
    largeur=$( { od -An -tu1 -j16 -N4 "$png" 2>/dev/null || true; } | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    [ "$largeur" = "$taille" ] || { echo "icône ${taille}×${taille} absente ou de largeur ${largeur:-?}"; manquantes=1; }
  done
  grep -q '<svg' "$installe/usr/share/icons/hicolor/scalable/apps/$id.svg" 2>/dev/null \
    || { echo "icône vectorielle absente"; manquantes=1; }
  return $manquantes
}
echo "--- fichiers installés"
controle "l'entrée de bureau est valide et désigne l'exécutable, l'icône et la classe de fenêtre" entree_valide
controle "les métadonnées AppStream sont valides et portent la version $version" metadonnees_valides
controle "les icônes sont installées dans le thème hicolor à chaque taille" icones_installees

# --- The Debian package --------------------------------------------------------------
echo "--- paquet Debian"
paquet="build/paquet/${executable}_${version}_$(dpkg --print-architecture).deb"
construire_paquet() {
  rm -f build/paquet/*.deb
  (cd build && cpack) || return 1
  [ -f "$paquet" ] || { echo "paquet attendu : $paquet ; produit : $(ls build/paquet)"; return 1; }
}
contenu_paquet() {
  local liste manque=0 chemin
  liste=$(dpkg-deb --contents "$paquet" | awk '{print $6}')
  local attendus=("./usr/bin/$executable" "./usr/share/applications/$id.desktop"
    "./usr/share/metainfo/$id.metainfo.xml" "./usr/share/icons/hicolor/scalable/apps/$id.svg")
  for taille in "${tailles_png[@]}"; do attendus+=("./usr/share/icons/hicolor/${taille}x${taille}/apps/$id.png"); done
  for chemin in "${attendus[@]}"; do
    grep -qxF "$chemin" <<<"$liste" || { echo "absent du paquet : $chemin"; manque=1; }
  done
  # Nothing of the tests, the benchmarks or the build tools goes with it.
  if grep -E '^\./usr/bin/.' <<<"$liste" | grep -vxF "./usr/bin/$executable"; then manque=1; fi
  return $manque
}
dependances_paquet() {
  local depend manque=0 nom_paquet
  depend=$(dpkg-deb -f "$paquet" Depends)
  for nom_paquet in libwebkit2gtk-4.1-0 libgtk-3-0 libbrotli1 libssl3 libboost-json1.81.0 xdg-utils; do
    grep -Eq "(^|, )$nom_paquet( |,|$)" <<<"$depend" || { echo "Depends ne nomme pas $nom_paquet : $depend"; manque=1; }
  done
  [ "$(dpkg-deb -f "$paquet" Version)" = "$version" ] || { echo "version du paquet : $(dpkg-deb -f "$paquet" Version)"; manque=1; }
  return $manque
}
installable() {
  # apt resolves the declared dependencies against this Debian machine without
  # installing anything.
  local simulation
  simulation=$(apt-get install --simulate -q "./$paquet" 2>&1) || { echo "$simulation"; return 1; }
  grep -q "^Inst $executable " <<<"$simulation" || { echo "$simulation"; return 1; }
}
controle "le paquet se construit (CPack)" construire_paquet
[ -f "$paquet" ] || paquet=""
if [ -n "$paquet" ]; then
  controle "dpkg-deb --contents liste l'exécutable, l'entrée de bureau, les icônes et les métadonnées" contenu_paquet
  controle "le paquet déclare WebKitGTK 4.1, GTK 3, Brotli, OpenSSL, Boost.JSON et xdg-utils" dependances_paquet
  controle "apt peut installer le paquet sur cette machine (simulation)" installable
fi

# --- The packaged executable opens its window ------------------------------------------
# Run under Xvfb with a session bus of its own, so that it never hands its start over to
# an application a user has open, and with temporary data folders.
fenetre_du_paquet() {
  local executable_extrait=$1 nom=$2 id=$3 dossier=$4 fenetre=""
  LOCALAPPDATA="$dossier/local" USERPROFILE="$dossier/profil" "$executable_extrait" \
    >"$dossier/sortie.txt" 2>&1 &
  local processus=$!
  for _ in $(seq 150); do
    fenetre=$(xdotool search --onlyvisible --name "^$nom\$" 2>/dev/null | head -n 1)
    [ -n "$fenetre" ] && break
    kill -0 "$processus" 2>/dev/null || break
    sleep 0.2
  done
  local code=0
  if [ -z "$fenetre" ]; then
    echo "aucune fenêtre « $nom » en 30 s ; sortie de l'application :"
    cat "$dossier/sortie.txt"
    code=1
  else
    local proprietes
    # The icon's first two numbers are its width and height.
    proprietes=$(xprop -id "$fenetre" -f _NET_WM_ICON 32c ' = $0 x $1' WM_CLASS _NET_WM_ICON)
    grep -qF "WM_CLASS(STRING) = \"$id\", \"$id\"" <<<"$proprietes" || { echo "$proprietes"; code=1; }
    grep -Eq '^_NET_WM_ICON\(CARDINAL\) = [1-9][0-9]* x [1-9]' <<<"$proprietes" || { echo "la fenêtre n'a pas d'icône"; code=1; }
  fi
  kill "$processus" 2>/dev/null
  wait "$processus" 2>/dev/null
  return $code
}
lancer_extrait() {
  local racine="$temp/racine"
  dpkg-deb -x "$paquet" "$racine" || return 1
  mkdir -p "$temp/donnees"
  xvfb-run -a -s "-screen 0 1400x900x24" dbus-run-session -- bash -c \
    "$(declare -f fenetre_du_paquet); fenetre_du_paquet \"\$@\"" _ \
    "$racine/usr/bin/$executable" "$nom" "$id" "$temp/donnees"
}
if [ -n "$paquet" ]; then
  controle "l'exécutable extrait du paquet ouvre sa fenêtre, avec sa classe et son icône" lancer_extrait
fi

# --- Result ----------------------------------------------------------------------------
if [ -n "${VELKOR_JUNIT:-}" ]; then
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="installation" tests="%d" failures="%d" errors="0" skipped="0">%s</testsuite>\n' \
    $((reussis + echecs)) "$echecs" "$cas_junit" >"$VELKOR_JUNIT"
fi
echo "$reussis passed, $echecs failed"
[ "$echecs" -eq 0 ]
