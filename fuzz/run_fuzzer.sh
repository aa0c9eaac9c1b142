#!/usr/bin/env bash
# Runs one libFuzzer target for a while from its seed corpus:
#   run_fuzzer.sh TARGET SEED_CORPUS WORK_DIRECTORY SECONDS [LIBFUZZER OPTION OR DIRECTORY...]
# New inputs go to WORK_DIRECTORY/corpus (emptied first): the first corpus libFuzzer is
# given is the only one it writes, so the repository is never written, and further
# directories are only read, as seeds. A crash, a sanitizer report or a broken invariant
# fails the run and leaves its input in WORK_DIRECTORY/artifacts/. The last line says
# how many inputs ran.
set -euo pipefail
target=$1 seeds=$2 work=$3 seconds=$4
shift 4
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
log=$work/log
name=$(basename "$target")
if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds" "$@" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "$name: FAILED; the input is in $work/artifacts/:"
  ls -l "$work/artifacts/"
  exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
echo "$name: ${runs:-?} inputs in ${seconds} s, no crash" | tee "$work/summary"
