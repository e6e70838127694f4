#!/usr/bin/env bash
# Runs every fuzz target for a fixed time on a copy of its seed corpus.
#
#   fuzz/run_fuzzers.sh BINDIR SECONDS
#
# BINDIR holds the targets (<build>/fuzz). Exits non-zero when a target is
# missing, crashes or reports a sanitizer finding; the input that did it is
# kept and its path printed.
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BINDIR SECONDS" >&2
  exit 2
fi
bindir=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
targets=(fuzz_comments fuzz_feasts_liturden fuzz_feasts_liturdos fuzz_convert_czech fuzz_input_decoder fuzz_ics_folding)
# Long enough for 400 entries or a full line of 255 bytes; the text
# conversions need no more than a few lines, the folder a few folds.
declare -A max_len=([fuzz_convert_czech]=512 [fuzz_input_decoder]=512 [fuzz_ics_folding]=512)

work=$(mktemp -d "${TMPDIR:-/tmp}/kal-fuzz.XXXXXX")
keep=0
cleanup() { [ "$keep" -eq 0 ] && rm -rf "$work"; }
trap cleanup EXIT

failed=0
for t in "${targets[@]}"; do
  bin="$bindir/$t"
  if [ ! -x "$bin" ]; then
    echo "$t: FAILED (no binary at $bin)"
    failed=1
    continue
  fi
  corpus="$work/$t/corpus"
  mkdir -p "$corpus" "$work/$t/artifacts"
  [ -d "$here/corpus/$t" ] && cp -R "$here/corpus/$t/." "$corpus/"
  seeds=$(find "$corpus" -type f | wc -l)
  log="$work/$t/log"

  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$t]:-4096}" \
    -print_final_stats=1 -artifact_prefix="$work/$t/artifacts/" "$corpus" >"$log" 2>&1
  rc=$?

  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  corp=$(find "$corpus" -type f | wc -l)
  if [ "$rc" -eq 0 ]; then
    echo "$t: ok, ${runs:-?} runs in ${seconds} s, coverage ${cov:-?}, corpus $seeds -> $corp"
  else
    failed=1
    keep=1
    artifact=$(find "$work/$t/artifacts" -type f | head -n 1)
    echo "$t: FAILED (exit $rc) after ${runs:-?} runs; input: ${artifact:-none}; log: $log"
    grep -E 'ERROR|SUMMARY|runtime error|deadly signal' "$log" | head -n 5 | sed 's/^/  /'
  fi
done

[ "$keep" -eq 1 ] && echo "fuzz: kept $work for the failing inputs"
exit "$failed"
