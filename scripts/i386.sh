#!/usr/bin/env bash
# The 32-bit x86 build and its checks. Installs what it needs (Debian 12's
# multiarch i386 packages beside the amd64 ones, g++-multilib), builds
# libr01 and r01 for i386 into build-i386 (cmake/i386.cmake: -m32, no
# PostgreSQL driver since libpq is not multiarch) and checks:
#   1. the host's calling contract, by hand-made register and stack calls
#      into the real 32-bit module (tests/i386, under CTest);
#   2. the 32-bit r01 refuses a server connection text with a clear error;
#   3. the 32-bit r01's rows, both legends and the report's PDF text are
#      byte-identical to the 64-bit build's (build/r01, which scripts/test.sh
#      builds; built here when missing) on one generated day.
# When the kernel does not run 32-bit programs (IA-32 emulation off, as on
# some virtual machines) they run under qemu-i386, user-mode emulation of the
# same instructions; the script says which.
# Safe to run again: it installs what is absent and rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_start=$SECONDS
stage() {
  echo "i386: $1 ($((SECONDS - stage_start)) s)" >&2
  stage_start=$SECONDS
}

# The i386 libraries install at the versions of the amd64 ones (apt upgrades
# those first when they lag).
source scripts/packages.sh
install_packages g++-multilib \
  qt6-base-dev:i386 libgl-dev:i386 libsqlite3-dev:i386 libssl-dev:i386 \
  libxlsxwriter-dev:i386 zlib1g-dev:i386 libgtest-dev:i386 libgmock-dev:i386 \
  poppler-utils

# Does the kernel run 32-bit x86 programs? Else qemu-i386 runs them.
emulator=""
probe=$(mktemp -d)
echo 'int main() { return 0; }' >"$probe/probe.c"
gcc -m32 "$probe/probe.c" -o "$probe/probe"
if ! "$probe/probe" 2>/dev/null; then
  emulator=qemu-i386
  install_packages qemu-user
  "$emulator" "$probe/probe"
  echo "i386: the kernel does not run 32-bit programs here; they run under $emulator" >&2
fi
rm -rf "$probe"
stage "packages"

werror=OFF
[ "${CI:-}" = true ] && werror=ON
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths inside the tree hash relative, so another clone reuses the cache.
  export CCACHE_BASEDIR="$PWD"
fi
cmake -S . -B build-i386 -G Ninja --toolchain cmake/i386.cmake -DCMAKE_BUILD_TYPE=Release \
  -DR01_BUILD_BENCHMARKS=OFF -DR01_WARNINGS_AS_ERRORS="$werror" -DR01_I386_EMULATOR="$emulator" \
  "${launcher[@]}" >/dev/null
cmake --build build-i386 --target r01 libr01 i386_host_tests
for f in build-i386/r01 build-i386/libr01.so; do
  readelf -h "$f" | grep -q 'Class:.*ELF32' && readelf -h "$f" | grep -q 'Machine:.*80386' ||
    { echo "i386: $f is not a 32-bit x86 file" >&2; exit 1; }
done
stage "build"

# 1. The calling contract.
ctest --test-dir build-i386 --output-on-failure --timeout 300 -R '^i386_'
stage "calling-contract test"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
r32() { ${emulator:+"$emulator"} build-i386/r01 "$@"; }

# 2. No PostgreSQL driver: a clear refusal (exit status 1), the password never shown.
status=0
r32 rows --db 'postgresql://operador:N0tSh0wn@localhost/r01' --line 101 --date 2024-03-15 \
  >"$work/out" 2>"$work/err" || status=$?
if [ "$status" -ne 1 ] || ! grep -q 'this build has no PostgreSQL driver' "$work/err" ||
  grep -q N0tSh0wn "$work/err"; then
  echo "i386: a server connection text was not refused as expected (status $status):" >&2
  cat "$work/err" >&2
  exit 1
fi
stage "server text refused"

# 3. The same output as the 64-bit build, on one generated day.
if [ ! -x build/r01 ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DR01_WARNINGS_AS_ERRORS="$werror" "${launcher[@]}" >/dev/null
  cmake --build build --target r01 libr01
fi
r64() { build/r01 "$@"; }
day=2024-03-15
r64 demo-db "$work/day.db" --date "$day" --seed 7 --animals 4000 >/dev/null
differences=0
compare() {  # name, then the command's arguments after the program
  local name=$1
  shift
  r64 "$@" >"$work/$name.64"
  r32 "$@" >"$work/$name.32"
  if ! cmp -s "$work/$name.64" "$work/$name.32"; then
    echo "i386: $name differs from the 64-bit build's:" >&2
    diff "$work/$name.64" "$work/$name.32" | head -20 >&2 || true
    differences=$((differences + 1))
  elif [ ! -s "$work/$name.64" ]; then
    echo "i386: $name is empty" >&2
    differences=$((differences + 1))
  fi
}
for line in 101 301; do
  for mode in 0 1; do
    args=(--db "$work/day.db" --line "$line" --date "$day" --gta-mode "$mode")
    compare "rows-$line-$mode" rows "${args[@]}"
    compare "motivos-$line-$mode" legend "${args[@]}" --kind motivos
    compare "habilitacoes-$line-$mode" legend "${args[@]}" --kind habilitacoes
  done
  for bits in 64 32; do
    "r$bits" render --db "$work/day.db" --line "$line" --date "$day" --out "$work/report-$line-$bits.pdf" >/dev/null 2>&1
    # The footer's time of issue (to the minute, where the company prints
    # it) may tick between the two runs.
    pdftotext -layout "$work/report-$line-$bits.pdf" - |
      sed 's|Emissão: [0-9][0-9]/[0-9][0-9]/[0-9]\{4\} [0-9][0-9]:[0-9][0-9]|Emissão: (time of the run)|' \
        >"$work/report-$line-$bits.txt"
    grep -q 'Pag\.:' "$work/report-$line-$bits.txt" ||
      { echo "i386: the report for line $line has no numbered pages" >&2; exit 1; }
  done
  if ! cmp -s "$work/report-$line-64.txt" "$work/report-$line-32.txt"; then
    echo "i386: the report's PDF text for line $line differs:" >&2
    diff "$work/report-$line-64.txt" "$work/report-$line-32.txt" | head -20 >&2 || true
    differences=$((differences + 1))
  fi
done
[ "$differences" -eq 0 ] || exit 1
echo "i386: rows, legends and PDF text identical to the 64-bit build's (lines 101 and 301, $day)" >&2
stage "identical output"
