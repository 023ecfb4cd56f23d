#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the client need, and
# nothing when they are all present. Sourced by scripts/test and scripts/run.
set -euo pipefail

CLIENT_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev
  libfreetype-dev libfontconfig-dev fonts-nanum
  libpng-dev libjpeg62-turbo-dev
  libcurl4-openssl-dev libzip-dev libsodium-dev
  libssl-dev  # test-only: the local HTTPS server of the patch tests
  xvfb xauth
)

missing=()
for p in "${CLIENT_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
