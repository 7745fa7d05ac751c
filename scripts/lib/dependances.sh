# Installs what the project needs and the machine lacks: Debian packages through apt,
# npm packages through npm. Sourced by scripts/build; safe to run again (it installs
# nothing when everything is there).

paquets_debian=(
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver libsoup-3.0-dev
  libbrotli-dev libboost-json1.81-dev libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils xdotool fonts-dejavu-core poppler-utils zbar-tools librsvg2-bin
  desktop-file-utils appstream dpkg-dev dbus-daemon
  chromium
  python3-icalendar
  nginx-light wrk curl
)

installer_paquets_debian() {
  local manquants=()
  for paquet in "${paquets_debian[@]}"; do
    dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q "install ok installed" \
      || manquants+=("$paquet")
  done
  [ ${#manquants[@]} -eq 0 ] && return 0
  echo "Installation des paquets Debian manquants : ${manquants[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${manquants[@]}" >/dev/null
}

verifier_node() {
  # The machine's own Node.js (20.19 or later) builds the front end; Debian's is older.
  if ! command -v node >/dev/null; then
    echo "Node.js 20.19 ou plus récent est nécessaire (introuvable)." >&2
    exit 1
  fi
}

installer_paquets_npm() {
  verifier_node
  # package-lock.json fixes every version; node_modules is refreshed when it changed.
  if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    echo "Installation des paquets npm"
    npm ci --no-audit --no-fund --loglevel=error
  fi
}
