#!/usr/bin/env bash
# The bash completion of liturgy, called as bash calls it.
#   completion_test.sh COMPLETION_FILE LITURGY
set -u
source "$1" || exit 1
liturgy=$2
failed=0

# expect "WORD..." -- EXPECTED...: completes the last word of the line.
expect() {
    local words=() want=()
    while [[ $1 != -- ]]; do words+=("$1"); shift; done
    shift
    want=("$@")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMPREPLY=()
    _liturgy liturgy "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
    local expected
    expected=$(printf '%s\n' "${want[@]}" | sort | paste -sd ' ')
    if [[ $got != "$expected" ]]; then
        echo "FAIL: [${words[*]}] gave [$got], want [$expected]"
        failed=1
    fi
}

expect liturgy '' -- rows ics sync --help --version
expect liturgy r -- rows
expect liturgy s -- sync
expect liturgy sync '' -- --server --user --cacert --calendar --dir --timeout --help
expect liturgy sync --server https://kalendar.example/ --user marie '' -- --cacert --calendar --dir --timeout --help
expect liturgy sync --calendar o -- olomouc ostrava
expect liturgy sync --t -- --timeout
expect liturgy sync --server '' --
expect liturgy sync --user '' --
expect liturgy sync --timeout '' --
expect liturgy sync --style '' --
expect liturgy sync --format '' --
expect liturgy --h -- --help
expect liturgy rows '' -- --from --days --style --non-catholic --dir --format --calendar --help
expect liturgy ics '' -- --from --days --dir --non-catholic --marked-only --calendar --help
expect liturgy ics --calendar '' -- cz cechy morava praha litomerice hradec budejovice plzen brno olomouc ostrava general
expect liturgy rows --calendar b -- brno budejovice
expect liturgy rows --calendar=o -- --calendar=olomouc --calendar=ostrava
expect liturgy ics --m -- --marked-only
expect liturgy rows --m --
expect liturgy rows --style '' -- win dos
expect liturgy rows --style d -- dos
expect liturgy rows --format '' -- text csv json
expect liturgy rows --format j -- json
# "=" breaks words in bash by default; without that the word is whole.
expect liturgy rows --format = '' -- text csv json
expect liturgy rows --format = c -- csv
expect liturgy rows --style=w -- --style=win
expect liturgy ics --style '' --
expect liturgy ics --format '' --
expect liturgy rows --days '' --
# Options already given are not offered again; values do not count.
expect liturgy rows --style win --format csv --non-catholic '' -- --from --days --dir --calendar --help
# The terminal program's rows have no --non-catholic, in whichever order.
expect liturgy rows --style dos '' -- --from --days --dir --format --calendar --help
expect liturgy rows --style = dos --non --
expect liturgy rows --style=dos --style win '' -- --from --days --non-catholic --dir --format --calendar --help
expect liturgy rows --non-catholic --style '' -- win
expect liturgy rows --non-catholic --style = d --
expect liturgy ics --marked-only --from=2024-01-01 '' -- --days --dir --non-catholic --calendar --help
expect liturgy --help '' --

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/data" "$scratch/dalsi" && touch "$scratch/dat.txt"
expect liturgy ics --dir "$scratch/dat" -- "$scratch/data"
expect liturgy rows --dir "$scratch/d" -- "$scratch/dalsi" "$scratch/data"
expect liturgy sync --dir "$scratch/dat" -- "$scratch/data"
expect liturgy sync --cacert "$scratch/dat" -- "$scratch/data" "$scratch/dat.txt"

# Every option and value the printer's help and the sync's name is completed somewhere.
help=$("$liturgy" --help)
grep -q 'liturgy sync' <<<"$help" || { echo "FAIL: --help does not name sync"; failed=1; }
for word in $(grep -o -- '--[a-z-]*' <<<"$help"$'\n'"$("$liturgy" sync --help)" | sort -u); do
    COMP_WORDS=(liturgy rows ''); COMP_CWORD=2; _liturgy
    rows=" ${COMPREPLY[*]} "
    COMP_WORDS=(liturgy ics ''); COMP_CWORD=2; _liturgy
    ics=" ${COMPREPLY[*]} "
    COMP_WORDS=(liturgy sync ''); COMP_CWORD=2; _liturgy
    sync=" ${COMPREPLY[*]} "
    if [[ $rows != *" $word "* && $ics != *" $word "* && $sync != *" $word "* ]]; then
        echo "FAIL: --help names $word, the completion does not"
        failed=1
    fi
done
for pair in style:win style:dos format:text format:csv format:json; do
    if ! grep -q -- "--${pair%%:*} [a-z|]*${pair#*:}" <<<"$help"; then
        echo "FAIL: --help does not name ${pair#*:} for --${pair%%:*}"
        failed=1
    fi
done

[[ $failed == 0 ]] && echo "all completions as expected"
exit $failed
