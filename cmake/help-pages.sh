#!/usr/bin/env bash
# Writes the man page r01(1) and the bash completion of r01 from the
# program's own help, so both list exactly the commands and options the
# program has. Run by the build (cmake/Packaging.cmake) after r01 is linked:
#
#   help-pages.sh PROGRAM VERSION MAN_PAGE COMPLETION
#
# It reads "PROGRAM --help" (the command list: "  NAME  SUMMARY" lines under
# "Commands:") and "PROGRAM COMMAND --help" for each command (the usage
# line, the description paragraph, then "  TERM  TEXT" rows under
# "Options:" and "Arguments:"; a row's text may go on in lines that do not
# start with two spaces). A help that does not have this shape stops the
# build with an error naming the command. A value name made of words joined
# by "|" ("--gta-mode 0|1") is a fixed list: the completion offers its words.
set -euo pipefail

[ $# -eq 4 ] || { echo "usage: help-pages.sh PROGRAM VERSION MAN_PAGE COMPLETION" >&2; exit 2; }
program=$1 version=$2 man_page=$3 completion=$4

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The help goes to a scratch configuration folder: no user's settings are read.
export XDG_CONFIG_HOME="$work/config"

# Roff text: backslashes and hyphens escaped, a leading dot or quote guarded.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

"$program" --help >"$work/main" || { echo "help-pages: '$program --help' failed" >&2; exit 1; }
commands=()
summaries=()
in_commands=false
while IFS= read -r line; do
  if [ "$line" = "Commands:" ]; then in_commands=true; continue; fi
  $in_commands || continue
  [ -n "$line" ] || break
  if [[ $line =~ ^\ \ ([a-z][a-z0-9-]*)\ +(.*)$ ]]; then
    commands+=("${BASH_REMATCH[1]}")
    summaries+=("${BASH_REMATCH[2]}")
  fi
done <"$work/main"
[ ${#commands[@]} -gt 0 ] || { echo "help-pages: '$program --help' lists no commands" >&2; exit 1; }

# One command's help split into: usage (the synopsis after "Usage: r01 "),
# description lines, and rows "TERM<TAB>TEXT" of options and arguments.
parse_command() {  # command
  local command=$1 file="$work/cmd-$1" section="" line term text
  "$program" "$command" --help >"$file" ||
    { echo "help-pages: '$program $command --help' failed" >&2; exit 1; }
  : >"$work/$command.description"
  : >"$work/$command.options"
  : >"$work/$command.arguments"
  line=$(head -n 1 "$file")
  [[ $line == "Usage: r01 $command"* ]] ||
    { echo "help-pages: the help of '$command' does not start with its usage line" >&2; exit 1; }
  printf '%s\n' "${line#Usage: }" >"$work/$command.usage"
  section=description
  while IFS= read -r line; do
    case $line in
      "Options:") section=options; continue ;;
      "Arguments:") section=arguments; continue ;;
    esac
    if [ "$section" = description ]; then
      printf '%s\n' "$line" >>"$work/$command.description"
    elif [[ $line =~ ^\ \ ([^ ].*[^ ]|[^ ])\ \ +(.*)$ ]]; then
      term=${BASH_REMATCH[1]}
      text=${BASH_REMATCH[2]}
      printf '%s\t%s\n' "$term" "$text" >>"$work/$command.$section"
    elif [ -n "$line" ]; then
      # The row's text goes on.
      [ -s "$work/$command.$section" ] ||
        { echo "help-pages: the help of '$command' has text before its first row: $line" >&2; exit 1; }
      sed -i "\$s/\$/ $(printf '%s' "$line" | sed 's/[\/&]/\\&/g')/" "$work/$command.$section"
    fi
  done < <(tail -n +2 "$file")
  grep -q $'^-h, --help\t' "$work/$command.options" ||
    { echo "help-pages: the help of '$command' has no options table" >&2; exit 1; }
}

for command in "${commands[@]}"; do parse_command "$command"; done

# --- The man page ---------------------------------------------------------
{
  echo ".TH R01 1 \"\" \"r01 $version\" \"User Commands\""
  echo ".SH NAME"
  echo "r01 \\- the report module's host program and its tools"
  echo ".SH SYNOPSIS"
  echo ".B r01"
  echo ".I command"
  echo "[\\fIoptions\\fR]"
  echo ".br"
  echo ".B r01 \\-\\-help"
  echo ".br"
  echo ".B r01 \\-\\-version"
  echo ".SH DESCRIPTION"
  echo "\\fBr01\\fR hosts the report module \\fIlibr01\\fR as the ERP does (it loads it with"
  echo "\\fBdlopen\\fR and drives it through its exports) and carries the tools around it:"
  echo "a demo database, the report exported without a screen, an SQL console."
  echo "Every command takes \\fB\\-\\-help\\fR; \\fB\\-\\-verbose\\fR may also come before the command."
  echo ".PP"
  echo "Commands:"
  for i in "${!commands[@]}"; do
    echo ".TP"
    echo ".B $(printf '%s' "${commands[$i]}" | roff)"
    printf '%s\n' "${summaries[$i]}" | roff
  done
  echo ".SH COMMANDS"
  for command in "${commands[@]}"; do
    echo ".SS \"$(roff <"$work/$command.usage" | sed 's/"/\\(dq/g')\""
    # The description: paragraphs as the help has them.
    sed -e '/./,$!d' "$work/$command.description" | roff | sed 's/^$/.PP/'
    for section in options arguments; do
      [ -s "$work/$command.$section" ] || continue
      echo ".PP"
      [ "$section" = options ] && echo "Options:" || echo "Arguments:"
      while IFS=$'\t' read -r term text; do
        echo ".TP"
        printf '.B %s\n' "$(printf '%s' "$term" | roff)"
        printf '%s\n' "$text" | roff
      done <"$work/$command.$section"
    done
  done
  cat <<'EOF'
.SH FILES
.TP
.I $XDG_CONFIG_HOME/r01.conf
(usually \fI~/.config/r01.conf\fR) the user's settings: the application role's password
(\fBRolePassword\fR) and the limits \fBConnectTimeout\fR, \fBStatementTimeout\fR,
\fBLockTimeout\fR and \fBMaxResultBytes\fR, under \fB[database]\fR. \fBr01 demo\-db\fR creates it,
readable by its owner only, when no role password is configured.
.TP
.I /etc/r01/r01.conf
the system\-wide settings of an installed \fBr01\fR (\fI<prefix>/etc/r01/r01.conf\fR for a prefix
other than \fI/usr\fR): every setting the user's file does not give comes from here. The package
installs it commented out.
.TP
.I <libdir>/libr01.so.0
the module \fBr01\fR loads, found relative to the program's own folder.
.SH ENVIRONMENT
.TP
.B R01_MODULE
the module file to load instead of the installed one.
.TP
.B XDG_CONFIG_HOME
the user's configuration folder (default \fI~/.config\fR).
.TP
.B QT_QPA_PLATFORM
the window system; without a display \fBr01\fR uses \fBoffscreen\fR, and \fBr01 demo\fR exports a PDF.
.SH "EXIT STATUS"
.TP
.B 0
the command ran.
.TP
.B 1
it failed while running; one line on standard error says why (\fB\-\-verbose\fR: the whole detail).
.TP
.B 2
the command line is wrong; one line on standard error says what.
EOF
} >"$work/man"
gzip -9n <"$work/man" >"$man_page.tmp"
mv "$man_page.tmp" "$man_page"

# --- The bash completion -------------------------------------------------
# The option words of a command ("-h, --help" gives -h and --help), and the
# fixed value lists as "OPTION=WORD WORD".
options_of() {  # command
  cut -f1 "$work/$1.options" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | tr '\n' ' ' | sed 's/ $//'
}
values_of() {  # command
  local term
  cut -f1 "$work/$1.options" | while IFS= read -r term; do
    if [[ $term =~ ^(--[a-z0-9-]+)\ ([A-Za-z0-9_]+(\|[A-Za-z0-9_]+)+)$ ]]; then
      printf '%s=%s\n' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]//|/ }"
    fi
  done
}
{
  echo "# bash completion for r01 $version, generated from its help"
  echo "_r01() {"
  echo "  local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD-1]} command=\"\" i"
  echo "  for ((i = 1; i < COMP_CWORD; i++)); do"
  echo "    [ \"\${COMP_WORDS[i]}\" = --verbose ] || { command=\${COMP_WORDS[i]}; break; }"
  echo "  done"
  echo "  if [ -z \"\$command\" ]; then"
  echo "    COMPREPLY=(\$(compgen -W \"${commands[*]} --help --version --verbose\" -- \"\$cur\"))"
  echo "    return"
  echo "  fi"
  echo "  local options=\"\""
  echo "  case \$command in"
  for command in "${commands[@]}"; do
    echo "    $command)"
    echo "      options=\"$(options_of "$command")\""
    while IFS='=' read -r option words; do
      echo "      [ \"\$prev\" = $option ] && { COMPREPLY=(\$(compgen -W \"$words\" -- \"\$cur\")); return; }"
    done < <(values_of "$command")
    echo "      ;;"
  done
  echo "    *) return ;;"
  echo "  esac"
  echo "  if [[ \$cur == -* ]]; then"
  echo "    COMPREPLY=(\$(compgen -W \"\$options\" -- \"\$cur\"))"
  echo "  else"
  echo "    COMPREPLY=()  # files and folders (-o default)"
  echo "  fi"
  echo "}"
  echo "complete -o default -F _r01 r01"
} >"$completion.tmp"
bash -n "$completion.tmp"
mv "$completion.tmp" "$completion"
