#!/usr/bin/env bash
# The program's folders are layers: each may use only the folders below it (the README's
# Layout section), both in its #include lines and in the libraries its CMake targets
# link. The tests of each folder are held to that folder's uses (below). Fails, naming
# the file and the line or the link, on a use of a folder that its folder may not use.
#   layering_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

declare -A allowed=(
  [common]=""
  [platform]="common"
  [database]="common platform"
  [names]="common platform database"
  [ui]="common platform"
  [load]="common platform database names"
  [rebuild]="common platform database names load"
  [editor]="common platform database names ui"
  [commands]="common platform database names load rebuild"
  [driver]="common platform database names ui load rebuild editor commands"
  [tools]="common platform database"
)

failures=0
# fail MESSAGE: one use its folder may not make.
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}
# may_use FOLDER USED: whether FOLDER may use the folder USED.
may_use() { [ "$1" = "$2" ] || [[ " ${allowed[$1]} " == *" $2 "* ]]; }

# The includes.
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r hit; do
    used=$(sed -E 's/^[^:]*:[0-9]+:#include "([a-z_]+)\/.*/\1/' <<<"$hit")
    may_use "$folder" "$used" || fail "$folder/ may not use $used/: $hit"
  done < <(grep -rnE '^#include "[a-z_]+/' "$folder" --include='*.h' --include='*.cpp' || true)
done

# The links. The program folders' libraries are declared in the top CMakeLists.txt, one
# vorkel_subsystem(FOLDER LIBRARY...) each, with further libraries added by
# target_link_libraries(vorkel_FOLDER ...); the program vorkel (driver/main.cpp) belongs
# to driver/. A program folder with a CMakeLists.txt of its own (tools/) owns every target
# linked there. A library vorkel_NAME is the folder NAME's, vorkel_sample the tools'; other
# libraries (ncursesw, threads) are no folder's.

# The calls that link in a CMake file, one a line: comments and the bodies of functions
# (vorkel_subsystem's own) dropped, lines joined.
link_calls() {
  sed -e 's/#.*//' -e '/^function(/,/^endfunction()/d' "$1" | tr '\n' ' ' |
    grep -oE '(vorkel_subsystem|target_link_libraries)\([^)]*\)' || true
}

# The folder of a library linked, or nothing for a library of no folder.
folder_of_library() {
  case "$1" in
    vorkel_sample) echo tools ;;
    vorkel_*) echo "${1#vorkel_}" ;;
  esac
}

# check_links FILE OWNER: every link of FILE, made by a target of the folder OWNER (or,
# without OWNER, of the folder its target names).
check_links() {
  local file=$1 owner=${2:-} call words target folder library used
  while IFS= read -r call; do
    read -r -a words <<<"$(sed -E 's/^[a-z_]+\(//; s/\)$//' <<<"$call")"
    [ "${#words[@]}" -gt 0 ] || continue
    target=${words[0]}
    if [ -n "$owner" ]; then
      folder=$owner
    elif [[ "$call" == vorkel_subsystem* ]]; then
      folder=$target
    elif [ "$target" = vorkel ]; then
      folder=driver
    else
      folder=${target#vorkel_}
    fi
    if [ -z "${allowed[$folder]+set}" ]; then
      fail "$file: $target is no program folder's target: $call"
      continue
    fi
    for library in "${words[@]:1}"; do
      case "$library" in PUBLIC | PRIVATE | INTERFACE) continue ;; esac
      used=$(folder_of_library "$library")
      [ -n "$used" ] || continue
      if [ -z "${allowed[$used]+set}" ]; then
        fail "$file: $target ($folder/) may not link $library, no program folder's library"
      elif ! may_use "$folder" "$used"; then
        fail "$file: $target ($folder/) may not link $library ($used/)"
      fi
    done
  done < <(link_calls "$file")
}

check_links CMakeLists.txt
for folder in "${!allowed[@]}"; do
  if [ -f "$folder/CMakeLists.txt" ]; then check_links "$folder/CMakeLists.txt" "$folder"; fi
done

# The tests. Each subsystem's tests (tests/FOLDER) use what FOLDER may use, and the test
# support's core part; the tests of commands/ and driver/ run the whole program and may
# use every folder. The support's core part (tests/support/ but program_run) uses the
# layers below the screens and the commands, so that it links without them; only the
# whole-program part (program_run) uses driver/.
whole_program_tests="commands driver"
support_core_uses="common platform database names load rebuild"
# may_test_use FOLDER USED: whether the tests of FOLDER may use USED (a folder, or
# program_run for the support's whole-program part).
may_test_use() {
  if [[ " $whole_program_tests " == *" $1 "* ]]; then return 0; fi
  [ "$2" != program_run ] && { [ "$2" = support ] || may_use "$1" "$2"; }
}
for folder in "${!allowed[@]}"; do
  [ -d "tests/$folder" ] || continue
  while IFS= read -r hit; do
    used=$(sed -E 's/^[^:]*:[0-9]+:#include "([a-z_]+)\/.*/\1/' <<<"$hit")
    [[ "$hit" == *'#include "support/program_run.h"'* ]] && used=program_run
    may_test_use "$folder" "$used" || fail "tests/$folder/ may not use $used: $hit"
  done < <(grep -rnE '^#include "[a-z_]+/' "tests/$folder" --include='*.h' --include='*.cpp' || true)
done
while IFS= read -r hit; do
  used=$(sed -E 's/^[^:]*:[0-9]+:#include "([a-z_]+)\/.*/\1/' <<<"$hit")
  [ "$used" = support ] || [[ " $support_core_uses " == *" $used "* ]] ||
    fail "the test support's core part may not use $used/: $hit"
done < <(grep -rnE '^#include "[a-z_]+/' tests/support --include='*.h' --include='*.cpp' |
  grep -vE '^tests/support/program_run\.(h|cpp):' || true)
# The libraries each test program links: vorkel_tests(FOLDER LIBRARY...) in
# tests/CMakeLists.txt; vorkel_test_support is the support's core part, vorkel_test_program
# its whole-program part.
while IFS= read -r call; do
  read -r -a words <<<"$(sed -E 's/^vorkel_tests\(//; s/\)$//' <<<"$call")"
  folder=${words[0]}
  for library in "${words[@]:1}"; do
    case "$library" in
      vorkel_test_support) continue ;;
      vorkel_test_program) used=program_run ;;
      *) used=$(folder_of_library "$library") ;;
    esac
    [ -n "$used" ] || continue
    may_test_use "$folder" "$used" || fail "tests/CMakeLists.txt: the tests of $folder/ may not link $library"
  done
done < <(sed -e 's/#.*//' -e '/^function(/,/^endfunction()/d' tests/CMakeLists.txt | tr '\n' ' ' |
  grep -oE 'vorkel_tests\([^)]*\)' || true)

[ "$failures" -eq 0 ] && echo "every folder includes and links only the folders below it"
exit $((failures > 0))
