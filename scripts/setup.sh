#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the app, the stand-in server,
# the tests and the benchmarks need. Safe to run again: it only calls apt-get
# when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libqt6svg6
  qt6-webengine-dev qt6-webengine-dev-tools
  qt6-positioning-dev qt6-multimedia-dev qt6-translations-l10n
  libgl-dev
  libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-noto-cjk fonts-dejavu-core
  xvfb xdotool xauth
  libcurl4-openssl-dev
  curl ca-certificates ccache tzdata
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
