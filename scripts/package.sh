#!/usr/bin/env bash
# The Debian package end to end, on a machine where no r01 package is
# installed (as root, or through sudo):
#   1. builds it from ./build ("cmake --build build --target package"; the
#      build folder is set up by scripts/setup.sh, run here when missing;
#      BUILD_DIR names another one);
#   2. installs it with apt-get, which brings what it depends on;
#   3. runs the installed r01 headless in a scratch folder, as a user would:
#      --version against the package's version, "r01 demo" (the PDF's text
#      and producer checked with poppler), "r01 connect" (the module loaded
#      through dlopen from its installed place); the man page and the bash
#      completion are where man and bash look;
#   4. purges the package and checks that none of its files or folders is
#      left (the list dpkg kept while it was installed).
# Exits non-zero at the first check that fails, after purging.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
source scripts/packages.sh
# dpkg-shlibdeps (dpkg-dev) and file compute the package's dependencies.
install_packages dpkg-dev file poppler-utils

if dpkg-query -W -f='${Status}' r01 2>/dev/null | grep -q "install ok installed"; then
  echo "package: an r01 package is installed already; this check installs and purges its own" >&2
  exit 1
fi

[ -f "$build/CMakeCache.txt" ] || bash scripts/setup.sh --demo
rm -f "$build"/r01_*.deb
cmake --build "$build" --target package >/dev/null
debs=("$build"/r01_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package: expected one r01_*.deb in $build" >&2; exit 1; }
deb=$(realpath "${debs[0]}")
version=$(dpkg-deb -f "$deb" Version)
echo "package: built $(basename "$deb")" >&2

work=$(mktemp -d)
installed=false
purge() {
  if $installed; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y r01 >/dev/null
    installed=false
  fi
}
trap 'purge; rm -rf "$work"' EXIT
fail() {
  echo "package: $*" >&2
  exit 1
}

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$deb" >/dev/null
installed=true
dpkg -L r01 >"$work/files"
echo "package: installed, $(wc -l <"$work/files") paths" >&2

# The installed program, run as a user would: from a scratch folder, with
# its own home and settings, without a display.
mkdir -p "$work/run" "$work/home"
r01() {
  (cd "$work/run" && env -u DISPLAY -u WAYLAND_DISPLAY -u R01_MODULE HOME="$work/home" \
    XDG_CONFIG_HOME="$work/home/.config" LC_ALL=C.UTF-8 /usr/bin/r01 "$@")
}

[ "$(r01 --version)" = "r01 $version" ] || fail "r01 --version says '$(r01 --version)', the package is $version"
pdf=$(r01 demo 2>"$work/demo.err" | tail -n 1) || { cat "$work/demo.err" >&2; fail "r01 demo failed"; }
[ -f "$pdf" ] || fail "r01 demo printed '$pdf', which is no file"
pdftotext -layout "$pdf" "$work/report.txt"
grep -q "Monitoramento Diário de Animais - Ocorrências Etapa Curral" "$work/report.txt" ||
  fail "the demo's PDF lacks the report's title"
grep -q "Linha Produção: 101" "$work/report.txt" || fail "the demo's PDF is not line 101's report"
grep -q "Pag\.:" "$work/report.txt" || fail "the demo's PDF has no numbered pages"
pdfinfo "$pdf" | grep -q "^Producer: *r01 report engine $version\$" || fail "the PDF's producer is not r01 $version"
r01 connect --db "$(ls "$work"/run/demo/r01-demo-*.db)" >"$work/connect.out" 2>&1 ||
  { cat "$work/connect.out" >&2; fail "r01 connect could not load the installed module"; }
grep -q "^DBSyncXE: session open" "$work/connect.out" || fail "r01 connect opened no session"

man_page=$(grep '/man1/r01\.1\.gz$' "$work/files") || fail "the package has no man page r01(1)"
for command in $(r01 --help | sed -n '/^Commands:/,/^$/s/^  \([a-z-]*\) .*/\1/p'); do
  zcat "$man_page" | grep -q "^\\.SS \"r01 ${command//-/\\\\-}" || fail "the man page lacks the command $command"
done
grep -qx /usr/share/bash-completion/completions/r01 "$work/files" || fail "the package has no bash completion"
grep -qx /etc/r01/r01.conf "$work/files" || fail "the package has no /etc/r01/r01.conf"
echo "package: r01 $version runs installed: demo PDF, module, man page, completion" >&2

# Purged, the package leaves nothing: no file, and no folder that no other
# package holds.
purge
! dpkg-query -W -f='${Status}' r01 2>/dev/null | grep -q "installed" || fail "r01 is still installed after the purge"
left=()
while IFS= read -r path; do
  [ "$path" != /. ] || continue
  [ -e "$path" ] || [ -L "$path" ] || continue
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    dpkg-query -S "$path" >/dev/null 2>&1 || left+=("$path")
  else
    left+=("$path")
  fi
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "the purge left: ${left[*]}"
echo "package: purged, nothing of it left" >&2
