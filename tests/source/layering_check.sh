#!/usr/bin/env bash
# The include rules of the tree, checked over every tracked .cpp and .h file
# of the tree given (default: this repository):
#   1. an include of the project's own names its file from the root
#      ("platform/report/TppReport.h"), and that file exists (the generated
#      platform/base/ProjectVersion.h from its .h.in); only the headers Qt
#      generates for a form (ui_*.h) and moc output are included bare;
#   2. no include runs up: a folder includes its own files and those of the
#      floors below it (the table below mirrors the libraries' links);
#      tests/, bench/ and fuzz/ stand above everything;
#   3. a library's internals (Foo_p.h) are its own: only files of its folder
#      (subfolders included) and of its tests (tests/<folder>/) include
#      them, and no public header of the folder does.
# Prints every breach as FILE:LINE: rule and fails when there is one.
set -uo pipefail
tree="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
if ! command -v git >/dev/null; then
  echo "layering_check: git is not installed (scripts/setup.sh installs it)" >&2
  [ -n "${CI:-}" ] && exit 1
  exit 77
fi
cd "$tree" || exit 1

# Floors, lowest first: a folder may include from lower floors only.
declare -A floor=(
  [platform/base]=0 [mapping]=0
  [platform/data]=1 [platform/ui]=1
  [platform/report]=2 [hostdb]=2 [session]=2
  [platform/preview]=3
  [framework]=4
  [reports]=5 [lookup]=5
  [library]=6
  [host]=7
  [tests]=8 [bench]=8 [fuzz]=8
)
# The folder (room) a path belongs to, into $room: platform/<x> or the
# first folder of the path.
room() {
  case "$1" in
    platform/*)
      room="${1#platform/}"
      room="platform/${room%%/*}"
      ;;
    *) room="${1%%/*}" ;;
  esac
}

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
declare -A tracked=()
for f in "${files[@]}"; do tracked[$f]=1; done
for f in $(git ls-files -- '*.h.in'); do tracked[${f%.in}]=1; done

breaches=0
breach() {
  echo "$1: $2" >&2
  breaches=$((breaches + 1))
}
checked=0
while IFS=: read -r file line text; do
  inc="${text#*\"}"
  inc="${inc%%\"*}"
  checked=$((checked + 1))
  case "${inc##*/}" in ui_*.h | *.moc) continue ;; esac
  if [[ "$inc" != */* ]]; then
    breach "$file:$line" "\"$inc\" does not name its folder from the root"
    continue
  fi
  if [ -z "${tracked[$inc]:-}" ]; then
    breach "$file:$line" "\"$inc\" is no file of the tree"
    continue
  fi
  room "$file"
  from="$room"
  room "$inc"
  to="$room"
  if [ -z "${floor[$from]:-}" ] || [ -z "${floor[$to]:-}" ]; then
    breach "$file:$line" "folder $from or $to has no floor in layering_check.sh"
    continue
  fi
  if [ "$from" != "$to" ] && [ "${floor[$from]}" -le "${floor[$to]}" ]; then
    breach "$file:$line" "$from (floor ${floor[$from]}) includes \"$inc\" of $to (floor ${floor[$to]})"
  fi
  if [[ "$inc" == *_p.h ]]; then
    owner="$to"
    if [[ "$file" != "$owner"/* && "$file" != tests/"$owner"/* ]]; then
      breach "$file:$line" "\"$inc\" is internal to $owner"
    elif [[ "$file" == *.h && "$file" != *_p.h && "$file" != tests/* ]]; then
      breach "$file:$line" "public header includes the internal \"$inc\""
    fi
  fi
done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "${files[@]}")

if [ "$breaches" -gt 0 ]; then
  echo "layering_check: $breaches breach(es) of the include rules" >&2
  exit 1
fi
echo "layering_check: ${#files[@]} files, $checked includes follow the rules"
