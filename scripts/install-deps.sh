#!/usr/bin/env bash
# Installs every Debian package Vantrel builds, tests or runs with.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-multimedia-dev libqt6opengl6-dev qt6-translations-l10n
  libgl-dev libxkbcommon-dev libfontconfig-dev libxcb1-dev
  libsqlcipher-dev sqlcipher mdbtools-dev libcapi20-dev libssl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool trayer dbus at-spi2-core python3-dbusmock faketime libglib2.0-bin
  fonts-dejavu-core xdg-utils poppler-utils xclip openbox
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
