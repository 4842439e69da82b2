#!/usr/bin/env bash
# The exports' calling contract as a Windows build has it, shown without Qt
# (no Qt for MinGW is packaged): library/Exports.h's four exports with
# stand-in bodies (tests/i386/win32/ExportsShim.cpp) built by MinGW-w64 for
# i686 into a DLL whose exports tests/i386/win32/exports.def names, and a
# small Win32 host (Win32Host.cpp, with the hand-made calls of
# tests/i386/HostCall.cpp) run under Wine, headless. Checks: the export
# table holds exactly the four plain names, each callee removes what its
# convention says (0, 0, 8 bytes) and reads its arguments from where the
# host puts them. Output in build-wine/.
#
# Wine's 32-bit side is a 32-bit Linux program. Where the kernel does not run
# those (IA-32 emulation off) it runs under qemu-i386, registered for 32-bit
# programs with binfmt_misc for the run (Wine starts helper programs of its
# own); that is slow and not always reliable, so the script says which way
# it ran, and exit status 3 tells "Wine did not run the host" from a failed
# check (1). Not part of CI (see docs/architecture.md, "The module").
set -euo pipefail
cd "$(dirname "$0")/.."

stage_start=$SECONDS
stage() {
  echo "wine: $1 ($((SECONDS - stage_start)) s)" >&2
  stage_start=$SECONDS
}

source scripts/packages.sh
install_packages g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386
stage "packages"

# Both sides with their own static C++ runtime: nothing C++ crosses the DLL
# boundary here (the shim throws nothing).
out=build-wine
mkdir -p "$out"
cxx=i686-w64-mingw32-g++-posix
flags=(-std=c++20 -O2 -Wall -Wextra -Werror -static -static-libgcc -static-libstdc++)
"$cxx" "${flags[@]}" -Ilibrary -shared -o "$out/r01shim.dll" tests/i386/win32/ExportsShim.cpp \
  tests/i386/win32/exports.def
"$cxx" "${flags[@]}" -Itests/i386 -o "$out/win32host.exe" tests/i386/win32/Win32Host.cpp tests/i386/HostCall.cpp
# The export table as the linker wrote it (the host checks it again once loaded).
names=$(i686-w64-mingw32-objdump -p "$out/r01shim.dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\]/ && !/Table/ {print $NF}' | sort | tr '\n' ' ')
expected="DBSyncXE Ex_F_RMonitoramentoDiarioRastreabilidadeV6 LibExit SetEmpresa "
if [ "$names" != "$expected" ]; then
  echo "wine: the DLL exports '$names', not '$expected'" >&2
  exit 1
fi
echo "wine: the DLL exports exactly: $names" >&2
stage "build"

# Does the kernel run 32-bit programs (Wine's own loader is one)? Else
# qemu-i386 through binfmt_misc, registered for this run only.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
registered=""
cleanup() {
  if [ -n "$registered" ]; then echo -1 | $sudo tee "$registered" >/dev/null || true; fi
}
trap cleanup EXIT
runs32() { /usr/lib/wine/wine --version >/dev/null 2>&1; }
if ! runs32; then
  install_packages qemu-user
  binfmt=/proc/sys/fs/binfmt_misc
  [ -e "$binfmt/register" ] || $sudo mount -t binfmt_misc binfmt_misc "$binfmt"
  printf '%s' ':r01-qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$(command -v qemu-i386)"':' |
    $sudo tee "$binfmt/register" >/dev/null
  registered="$binfmt/r01-qemu-i386"
  runs32 || { echo "wine: 32-bit programs do not run, not even under qemu-i386" >&2; exit 1; }
  echo "wine: the kernel does not run 32-bit programs here; Wine runs under qemu-i386" >&2
fi

# Under qemu-i386 (however registered): Wine maps its shared page at a fixed
# address that qemu's default reservation of the 32-bit address space keeps
# for itself. Without qemu the variable means nothing.
export QEMU_RESERVED_VA=0xc0000000
export WINEPREFIX="$PWD/$out/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# The prefix is set up first, to the end (wineserver -w waits for Wine's
# last process): a program started while that still runs may find no
# system libraries.
if [ ! -e "$WINEPREFIX/system.reg" ]; then
  wine wineboot --init >"$out/wineboot.log" 2>&1 || { cat "$out/wineboot.log" >&2; exit 3; }
  wineserver -w
  stage "Wine prefix"
fi
status=0
(cd "$out" && wine win32host.exe r01shim.dll) >"$out/win32host.log" 2>&1 || status=$?
cat "$out/win32host.log"
if ! grep -q '^all checks hold$\|^some checks FAILED$' "$out/win32host.log"; then
  echo "wine: Wine did not run the host to its end (status $status); nothing was checked" >&2
  status=3
fi
wineserver -k 2>/dev/null || true
stage "Win32 host under Wine"
exit "$status"
