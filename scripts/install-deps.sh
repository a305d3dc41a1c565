#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libpugixml-dev
  libsqlcipher-dev sqlcipher
  libpq-dev postgresql
  libssl-dev
  libgtest-dev
  libpalm-perl
  chromium
  python3
  help2man groff man-db
  dpkg-dev lintian file
  libreadstat-dev
  libxlsxwriter-dev python3-openpyxl libreoffice-calc-nogui
  libhowardhinnant-date-dev tzdata
  pspp
  r-base-core r-cran-haven
  liborcus-dev libzip-dev
  python3-openpyxl libreoffice-calc-nogui
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
