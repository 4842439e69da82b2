#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages) when missing, then
# configures and builds into ./build. Safe to run again: it only installs
# what is absent and rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n libgl-dev
  libsqlite3-dev libpq-dev libssl-dev postgresql postgresql-contrib
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-dejavu-core poppler-utils
)

source scripts/packages.sh
install_packages "${packages[@]}"

build_type="${BUILD_TYPE:-Release}"
# CI (CI=true) treats every compiler warning as an error; the build is warning-free.
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DR01_WARNINGS_AS_ERRORS="$werror" >/dev/null
cmake --build build
