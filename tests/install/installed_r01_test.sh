#!/usr/bin/env bash
# The installed layout, through the real program: "cmake --install" of the
# build into a scratch prefix, the prefix moved elsewhere (nothing may point
# back into the build or the first prefix), then the installed r01 run from
# another folder without R01_MODULE:
#   - the files in their places (the README with every guide of docs/ it
#     links), the module's SONAME, the version;
#   - "r01 demo" headless: the PDF's text and producer; "r01 connect" loads
#     the module from <prefix>/<libdir>, and names that place when it is gone;
#   - the man page has a section for every command of "r01 --help" and every
#     option of each command's help; the bash completion offers every command
#     and every option;
#   - r01.conf: the system-wide file <prefix>/etc/r01/r01.conf and the user's
#     file, each setting from the user's when it gives it.
#
#   installed_r01_test.sh BUILD_DIR VERSION LIBDIR
set -uo pipefail

[ $# -eq 3 ] || { echo "usage: installed_r01_test.sh BUILD_DIR VERSION LIBDIR" >&2; exit 2; }
build=$1 version=$2 libdir=$3
major=${version%%.*}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$work/first" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
mv "$work/first" "$work/prefix"
prefix=$work/prefix
mkdir -p "$work/run" "$work/home"

r01() {
  (cd "$work/run" && env -u DISPLAY -u WAYLAND_DISPLAY -u R01_MODULE HOME="$work/home" \
    XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$prefix/bin/r01" "$@")
}

# --- Layout ----------------------------------------------------------------
for file in bin/r01 "$libdir/libr01.so.$version" share/man/man1/r01.1.gz share/bash-completion/completions/r01 \
  etc/r01/r01.conf share/r01/sql/pg_host.sql share/r01/sql/schema.sql share/r01/report/layout/R01.json \
  share/doc/r01/README.md share/doc/r01/architecture.md share/doc/r01/conventions.md share/doc/r01/server.md \
  share/doc/r01/safety.md share/doc/r01/performance.md share/doc/r01/hostdb.md share/doc/r01/r01.conf; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
# Every guide the README links (docs/NAME.md) is installed beside it.
linked=$(grep -o '](docs/[a-z0-9-]*\.md' "$prefix/share/doc/r01/README.md" | sed 's|^](docs/||' | sort -u)
[ -n "$linked" ] || fail "the installed README links no guide of docs/"
for guide in $linked; do
  [ -f "$prefix/share/doc/r01/$guide" ] || fail "the README links docs/$guide, which is not installed in share/doc/r01"
done
[ "$(readlink "$prefix/$libdir/libr01.so.$major")" = "libr01.so.$version" ] ||
  fail "$libdir/libr01.so.$major does not link to libr01.so.$version"
grep -q "SONAME *libr01\.so\.$major\$" <<<"$(objdump -p "$prefix/$libdir/libr01.so.$version")" ||
  fail "the module's SONAME is not libr01.so.$major"
grep -rqF "$build" "$prefix/bin/r01" "$prefix/$libdir/libr01.so.$version" &&
  fail "the installed program or module names the build folder"

# --- Version, demo, module ---------------------------------------------------
[ "$(r01 --version)" = "r01 $version" ] || fail "r01 --version says '$(r01 --version)', not 'r01 $version'"
pdf=$(r01 demo 2>"$work/demo.err" | tail -n 1)
if [ -f "$pdf" ]; then
  pdftotext -layout "$pdf" "$work/report.txt"
  grep -q "Monitoramento Diário de Animais - Ocorrências Etapa Curral" "$work/report.txt" ||
    fail "the demo's PDF lacks the report's title"
  grep -q "Linha Produção: 101" "$work/report.txt" || fail "the demo's PDF is not line 101's report"
  grep -q "^Producer: *r01 report engine $version\$" <<<"$(pdfinfo "$pdf")" ||
    fail "the PDF's producer is not 'r01 report engine $version'"
else
  cat "$work/demo.err" >&2
  fail "r01 demo wrote no PDF (it printed '$pdf')"
fi
day=$(ls "$work"/run/demo/r01-demo-*.db 2>/dev/null | head -n 1)
r01 connect --db "$day" >"$work/connect.out" 2>&1 && grep -q "^DBSyncXE: session open" "$work/connect.out" ||
  { cat "$work/connect.out" >&2; fail "r01 connect did not open a session through the installed module"; }
mv "$prefix/$libdir/libr01.so.$major" "$work/module"
r01 connect --db "$day" >"$work/connect.out" 2>&1 && fail "r01 connect ran without its module"
grep -qF "cannot load the module $prefix/$libdir/libr01.so.$major" "$work/connect.out" ||
  fail "without its module, r01 connect does not name the installed place: $(cat "$work/connect.out")"
mv "$work/module" "$prefix/$libdir/libr01.so.$major"

# --- Man page and completion, against the program's own help ---------------
commands=$(r01 --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\)  .*/\1/p')
[ "$(echo "$commands" | wc -w)" -ge 9 ] || fail "r01 --help lists only: $commands"
zcat "$prefix/share/man/man1/r01.1.gz" >"$work/man"
source "$prefix/share/bash-completion/completions/r01"
complete_words() {  # the words offered after "r01 WORD... CURRENT"
  COMP_WORDS=(r01 "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _r01
  printf '%s\n' "${COMPREPLY[@]}"
}
offered=$(complete_words "")
for command in $commands; do
  roff_command=${command//-/\\-}
  grep -qF ".SS \"r01 $roff_command " "$work/man" || fail "the man page has no section for '$command'"
  # The command's own section: from its heading to the next one.
  section=$(head=".SS \"r01 $roff_command " \
    awk 'index($0, ENVIRON["head"]) == 1 { on = 1; next } /^\.S[SH] / { on = 0 } on' "$work/man")
  [ -n "$section" ] || fail "the man page's section for '$command' is empty"
  grep -qx -- "$command" <<<"$offered" || fail "the completion does not offer the command '$command'"
  options=$(r01 "$command" --help | sed -n '/^Options:/,/^$/p' | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)
  [ -n "$options" ] || fail "r01 $command --help lists no options"
  offered_options=$(complete_words "$command" "-")
  for option in $options; do
    grep -qF -- "${option//-/\\-}" <<<"$(grep '^\.B ' <<<"$section")" || fail "the man page lacks '$command $option'"
    grep -qx -- "$option" <<<"$offered_options" || fail "the completion does not offer '$command $option'"
  done
done
grep -qx motivos <<<"$(complete_words legend --kind "")" || fail "the completion does not offer legend --kind motivos"
man -l "$work/man" >/dev/null 2>&1 || ! command -v man >/dev/null || fail "man cannot read the man page"

# --- r01.conf: system-wide, then the user's ----------------------------------
system=$prefix/etc/r01/r01.conf
user=$work/home/.config/r01.conf
# "r01 demo" stored a random role password in the user's file; the cases
# move it between the files.
password=$(sed -n 's/^RolePassword=//p' "$user")
[ -n "$password" ] || fail "r01 demo stored no role password in $user"
cp "$system" "$work/system.example"
count="select count(*) from NORVA_PEC.LOTE_ABATE"
wide="select * from NORVA_PEC.LOTE_ABATE"
#  name | system file's [database] lines | user file's lines | statement | exit status | text on stderr
cases=(
  "system password|RolePassword=$password||$count|0|"
  "user password wins|RolePassword=$password|RolePassword=NotIt|$count|1|"
  "user password over a wrong system one|RolePassword=NotIt|RolePassword=$password|$count|0|"
  "system limit|RolePassword=$password;MaxResultBytes=1K||$wide|1|MaxResultBytes"
  "user limit wins|RolePassword=$password;MaxResultBytes=1K|MaxResultBytes=1G|$wide|0|"
  "faulty system value the user overrides|RolePassword=$password;StatementTimeout=soon|StatementTimeout=60|$count|0|"
  "faulty system value named|RolePassword=$password;StatementTimeout=soon||$count|1|$system"
  "no password anywhere|||$count|1|No password is configured"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name system_lines user_lines statement status text <<<"$case"
  printf '[database]\n%s\n' "${system_lines//;/$'\n'}" >"$system"
  printf '[database]\n%s\n' "${user_lines//;/$'\n'}" >"$user"
  r01 sql --db "$day" "$statement" >"$work/sql.out" 2>"$work/sql.err"
  got=$?
  [ "$got" -eq "$status" ] || fail "r01.conf, $name: exit status $got, expected $status: $(head -c 300 "$work/sql.err")"
  [ -z "$text" ] || grep -qF -- "$text" "$work/sql.err" ||
    fail "r01.conf, $name: the error does not say '$text': $(head -c 300 "$work/sql.err")"
done
# The example the install ships sets nothing: with it, the user's file rules.
cp "$work/system.example" "$system"
printf '[database]\nRolePassword=%s\nMaxResultBytes=1K\n' "$password" >"$user"
r01 sql --db "$day" "$wide" >/dev/null 2>&1 && fail "with the shipped example, the user's MaxResultBytes was not used"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed r01 $version: layout, demo, module, man page, completion and r01.conf as expected"
