#!/bin/sh
# Instructions per day, counted by callgrind (deterministic where timings on a
# busy machine are not), each against its yardstick:
#   - liturgy rows over the 500 years without files against the hand-written loop;
#   - the same run with 400 comments and 400 feasts against no files;
#   - one day of ComputeDayRecord with full stores against empty ones.
# Usage: bench/instructions.sh BUILD_DIR   (a Release build with the benchmarks)
set -eu
build=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT INT TERM
mkdir "$dir/none" "$dir/full"
"$build/bench/engine/bench_engine_day_loop" files "$dir/full"

count() {  # command...: the instructions of one run
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        awk '/Collected/ { print $NF }'
}
days=182621
liturgy="$build/tools/liturgy/liturgy rows --from 1700-01-01 --days $days --dir"
hand=$(count "$build/bench/printer/bench_printer_hand_loop")
none=$(count $liturgy "$dir/none")
full=$(count $liturgy "$dir/full")
report() {  # label a b: a and b per day and their ratio
    awk -v l="$1" -v a="$2" -v b="$3" -v d="$4" \
        'BEGIN { printf "%-44s %7.1f / %7.1f per day = %.2fx\n", l, a / d, b / d, a / b }'
}
report "liturgy rows, no files / hand-written loop" "$none" "$hand" "$days"
report "liturgy rows, full files / no files" "$full" "$none" "$days"
for program in liturden liturdos; do
    loop="$build/bench/engine/bench_engine_day_loop"
    e1=$(count "$loop" empty $program 10000); e2=$(count "$loop" empty $program 110000)
    f1=$(count "$loop" full $program 10000); f2=$(count "$loop" full $program 110000)
    report "one day ($program), full / empty stores" $((f2 - f1)) $((e2 - e1)) 100000
done
