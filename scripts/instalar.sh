#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages and the page's npm packages
# (idempotent).
set -euo pipefail

PACOTES=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libxxhash-dev xxhash librust-blake3-dev libssl-dev nlohmann-json3-dev
  libmount-dev libblkid-dev libudev-dev libacl1-dev libicu-dev
  rsync fpart liburing-dev
  libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libsoup-3.0-dev libnotify-dev libx11-dev
  libxtst-dev
  libbrotli-dev
  libcurl4-openssl-dev libsodium-dev libarchive-dev minisign openssl python3
  xvfb xauth x11-utils xclip imagemagick chromium dbus-daemon sqlite3 openbox xfwm4 xdotool trayer
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine
  wine64
)

faltando=()
for p in "${PACOTES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltando+=("$p")
done

if ((${#faltando[@]})); then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${faltando[@]}"
fi

# The page's packages, exactly as locked. Node.js and npm come with the machine; Debian's
# nodejs would replace them with an older release.
command -v npm >/dev/null || { echo "npm not found: Node.js 20 with npm is needed for ui/" >&2; exit 1; }
ui="$(cd "$(dirname "$0")/.." && pwd)/ui"
if [ ! -e "$ui/node_modules/.package-lock.json" ] || [ "$ui/package-lock.json" -nt "$ui/node_modules/.package-lock.json" ]; then
  (cd "$ui" && npm ci --no-audit --no-fund)
fi

# The end-to-end suite's driver (playwright-core), exactly as locked; it drives Debian's chromium.
e2e="$(cd "$(dirname "$0")/.." && pwd)/tests/e2e"
if [ ! -e "$e2e/node_modules/.package-lock.json" ] || [ "$e2e/package-lock.json" -nt "$e2e/node_modules/.package-lock.json" ]; then
  (cd "$e2e" && npm ci --no-audit --no-fund)
fi
