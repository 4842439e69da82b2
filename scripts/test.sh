#!/usr/bin/env bash
# Sets up (installs what is missing, builds everything: the program, the
# module, the tests and the benchmarks) and runs every test. The
# module's lifecycle, its data module and the mapping tables also run under
# AddressSanitizer/LeakSanitizer, so nothing the module allocates outlives
# its release; the full suite runs last.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fsanitize=address -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address \
  -DR01_BUILD_BENCHMARKS=OFF -DR01_WARNINGS_AS_ERRORS="$([ "${CI:-}" = true ] && echo ON || echo OFF)" >/dev/null
cmake --build build-asan --target library_tests mapping_tests session_tests libr01
LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt" \
  ctest --test-dir build-asan --output-on-failure --timeout 300 -R '^(library|mapping|session)_tests\.'

ctest --test-dir build --output-on-failure --timeout 300 -j"$(nproc)"
