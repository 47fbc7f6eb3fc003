#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the window and the fuzz targets need.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build ccache
  libpugixml-dev nlohmann-json3-dev zlib1g-dev libsqlite3-dev libicu-dev libexiv2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webchannel-dev qt6-svg-dev
  libgl-dev libgl1-mesa-dri xvfb xauth
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev ffmpeg
  desktop-file-utils shared-mime-info
  fonts-noto-color-emoji
  python3 time
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node and npm usually come with the machine; Debian's packages only when none is there.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
