#!/usr/bin/env bash
# cmake --install with the usual prefix options puts the program and vorkel(1) in place;
# the manual page renders without warnings and names every option the help names, and
# tells the capitalisation rule first in the help's words, as the README does.
#   install_test.sh PROGRAM BUILD_DIR SOURCE_DIR
set -euo pipefail
program=$1 build=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/usr" >/dev/null
[ -x "$work/usr/bin/vorkel" ] || fail "no program in prefix/bin"
page="$work/usr/share/man/man1/vorkel.1"
[ -f "$page" ] || fail "no vorkel.1 in prefix/share/man/man1"
"$work/usr/bin/vorkel" --version | grep -q '^vorkel (Brindlecart) ' || fail "installed program does not run"

# DESTDIR stages the same tree under another root.
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/vorkel >/dev/null
[ -x "$work/stage/opt/vorkel/bin/vorkel" ] || fail "DESTDIR staging"
[ -f "$work/stage/opt/vorkel/share/man/man1/vorkel.1" ] || fail "DESTDIR staging of the page"

warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1 || true)
[ -z "$warnings" ] || fail "groff warnings: $warnings"
rendered=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null)
flat() { tr -s ' \n' '  '; }
for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$option" <<<"$rendered" || fail "vorkel(1) does not document $option"
done
# Each command of the help has an entry of its own in the page: a line that begins with it.
for command in $("$program" --help | sed -n 's/^       vorkel \(--[a-z]*\).*/\1/p' | sort -u); do
  grep -qE -- "^ {7}$command( |\$)" <<<"$rendered" || fail "vorkel(1) has no entry for $command"
done
# The commands that take --rules are the same in the help and in the page.
takers() { flat | grep -o 'With --list[^:]*:' | head -1; }
[ "$("$program" --help | takers)" = "$(takers <<<"$rendered")" ] ||
  fail "vorkel(1) names other commands for --rules than the help: $(takers <<<"$rendered")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "THE SCREENS" COMMANDS FILES "EXIT STATUS"; do
  grep -q "^$section" <<<"$rendered" || fail "vorkel(1) has no section $section"
done
cmp -s "$page" "$source/doc/vorkel.1" || fail "installed page differs from doc/vorkel.1"

# The rule "first" is told in one wording: the help's, in the page and in the README.
rule=$("$program" --help | flat | grep -o 'first (the first character[^)]*)' | sed 's/^first (//; s/)$//')
[ -n "$rule" ] || fail "the help does not tell the rule first"
flat <<<"$rendered" | grep -qF "$rule" || fail "vorkel(1) tells the rule first otherwise than the help: $rule"
flat <"$source/README.md" | grep -qF "$rule" || fail "README.md tells the rule first otherwise than the help: $rule"
echo "install: ok"
