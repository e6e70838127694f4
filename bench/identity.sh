#!/bin/sh
# Whether two liturgy binaries print the same bytes: rows (text win and dos,
# csv, json) and ics without its DTSTAMP, over the 500 years from 1700 (or
# DAYS days), with no files, with 400 comments and 400 feasts, and with the
# sample feast files and those comments.
# Usage: bench/identity.sh OLD_LITURGY NEW_LITURGY BUILD_DIR [DAYS]
set -eu
old=$(realpath "$1")
new=$(realpath "$2")
build=$(realpath "$3")
days=${4:-182621}
src=$(dirname "$(realpath "$0")")/..
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT INT TERM
mkdir "$dir/none" "$dir/full" "$dir/samples"
"$build/bench/engine/bench_engine_day_loop" files "$dir/full"
cp "$src/data/samples/"* "$dir/samples/"
cp "$dir/full/zapisy.dat" "$dir/samples/"
failed=0
for files in none full samples; do
    for words in "rows --style win --format text" "rows --style dos --format text" \
        "rows --style win --format csv" "rows --style dos --format csv" \
        "rows --format json" "rows --style dos --format json" "ics"; do
        a=$($old $words --from 1700-01-01 --days "$days" --dir "$dir/$files" | grep -v '^DTSTAMP:' | sha256sum)
        b=$($new $words --from 1700-01-01 --days "$days" --dir "$dir/$files" | grep -v '^DTSTAMP:' | sha256sum)
        if [ "$a" = "$b" ]; then echo "same     $files: $words"; else echo "DIFFERENT $files: $words"; failed=1; fi
    done
done
exit $failed
