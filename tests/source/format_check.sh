#!/usr/bin/env bash
# The tracked C++ sources are formatted as .clang-format says: clang-format
# --dry-run --Werror over every tracked .cpp and .h file of the tree given
# (default: this repository). Lists the files that differ and fails; without
# clang-format or git it fails under CI and skips (77) elsewhere.
set -uo pipefail
tree="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
for tool in clang-format git; do
  if ! command -v "$tool" >/dev/null; then
    echo "format_check: $tool is not installed (scripts/setup.sh installs it)" >&2
    [ -n "${CI:-}" ] && exit 1
    exit 77
  fi
done
cd "$tree" || exit 1
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#files[@]} -eq 0 ]; then
  echo "format_check: no tracked C++ source under $tree" >&2
  exit 1
fi
# One run over every file; each difference is reported as FILE:LINE:COL: error.
if ! out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  printf 'format_check: not formatted as .clang-format says (run clang-format -i on them):\n' >&2
  printf '%s\n' "$out" | sed -nE 's/^(.+):[0-9]+:[0-9]+: error:.*/  \1/p' | sort -u >&2
  printf '%s\n' "$out" | grep -q ': error:' || printf '%s\n' "$out" >&2
  exit 1
fi
echo "format_check: ${#files[@]} files formatted"
