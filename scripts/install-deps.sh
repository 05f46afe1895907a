#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, only those that are missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  juce-modules-source-data
  libfreetype-dev libasound2-dev libcurl4-openssl-dev
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
  libpng-dev libjpeg-dev zlib1g-dev fonts-dejavu-core fonts-dejavu-extra fontconfig-config
  libhidapi-dev libresample1-dev libssl-dev libcpp-httplib-dev libfftw3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libexpat1-dev clang clang-format libclang-rt-14-dev
  xvfb xauth x11-utils xdotool imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "Packages missing and neither root nor sudo available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
