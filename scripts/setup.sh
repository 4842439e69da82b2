#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages) when missing, then
# configures with CMake and Ninja into ./build and builds. Safe to run again:
# it only installs what is absent and rebuilds what changed.
#
#   setup.sh          everything: the program, the module, the tests and the
#                     benchmarks, with the packages the tests need (the
#                     PostgreSQL server, GoogleTest, Google Benchmark, poppler,
#                     unzip (the workbook tests read .xlsx files back),
#                     clang-format and git for the format check)
#   setup.sh --demo   only what "r01 demo" needs: the program r01, the module
#                     libr01 and the libraries they link, with the packages
#                     that build and run them. A build folder that does not
#                     exist yet is configured without tests and benchmarks;
#                     one that has them keeps them (nothing is rebuilt but
#                     the two targets).
#
# This is the one place that configures ./build: a Release build (BUILD_TYPE
# overrides), the product's libraries in unity batches (R01_UNITY_BUILD),
# ccache as the compiler launcher (installed here; with paths inside the tree
# hashed relative, so another clone of the tree reuses the cache), and in CI
# (CI=true) every compiler warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."

demo=false
case "${1:-}" in
  "") ;;
  --demo) demo=true ;;
  *) echo "usage: setup.sh [--demo]" >&2; exit 2 ;;
esac

packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-translations-l10n libgl-dev
  libsqlite3-dev libpq-dev libssl-dev libxlsxwriter-dev
  fonts-liberation fonts-dejavu-core
)
$demo || packages+=(postgresql postgresql-contrib libgtest-dev libgmock-dev libbenchmark-dev poppler-utils unzip clang-format git)

source scripts/packages.sh
install_packages "${packages[@]}"

build_type="${BUILD_TYPE:-Release}"
werror=OFF
[ "${CI:-}" = true ] && werror=ON
options=(-DCMAKE_BUILD_TYPE="$build_type" -DR01_WARNINGS_AS_ERRORS="$werror" -DR01_UNITY_BUILD=ON)
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD"
fi
if ! $demo; then
  options+=(-DR01_BUILD_TESTS=ON -DR01_BUILD_BENCHMARKS=ON)
elif [ ! -f build/CMakeCache.txt ]; then
  options+=(-DR01_BUILD_TESTS=OFF -DR01_BUILD_BENCHMARKS=OFF)
fi
cmake -S . -B build -G Ninja "${options[@]}" >/dev/null
if $demo; then
  cmake --build build --target r01 libr01
else
  cmake --build build
fi
