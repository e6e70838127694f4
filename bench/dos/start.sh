#!/bin/sh
# liturdos' start to its first screen against the bare curses screens of
# bench_dos_bare_screen, in an 80x25 terminal in a UTF-8 locale
# (TERM=xterm-256color), in the same run:
#   - instructions, counted by callgrind from the first instruction to the
#     end of the first refresh, in a private tmux server (deterministic);
#   - wall time from the fork to the first screen's last byte and CPU time
#     until the program sleeps, by bench_dos_start_clock on a pseudo-terminal
#     of its own: the programs in turns, the medians of RUNS turns (30 unless set).
# liturdos starts twice: in a folder without files (the build's own start)
# and in one with the shipped sample files, as every installed copy's user
# folder has them (their calendar of celebrations is computed for the shown
# years).
# The yardsticks: "frame" draws liturdos' layout (the one to hold it to),
# "letters" fills every cell; "C" links no libstdc++ (as a C program), "C++"
# has it loaded as a shared library.
# Measure a build made as the package is (-DCMAKE_BUILD_TYPE=Release
# -DKAL_DEBIAN_BUILD_FLAGS=ON): bind-now resolves every symbol at the start.
# Usage: bench/dos/start.sh BUILD_DIR [LITURDOS [EARLIER]]
#   LITURDOS: another build's; EARLIER: one more liturdos measured beside it
#   in the same run (both ways), e.g. the build before a change.
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
program=$(realpath "${2:-$build/dos/liturdos}")
earlier=${3:+$(realpath "$3")}
bench="$build/bench/dos"
runs=${RUNS:-30}
dir=$(mktemp -d)
socket="kal-start-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT INT TERM
mkdir "$dir/home" "$dir/shipped"
cp "$top/data/samples/svatky.dat" "$top/data/samples/liturden.sva" "$dir/shipped/"
printf '%5d\r\n' 0 >"$dir/shipped/zapisy.dat"  # a comments file: the folder is the one used

instructions() {  # name folder command: up to the end of the first refresh
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
        "cd '$2' && XDG_DATA_HOME='$dir/xdg' LC_ALL=C.UTF-8 TERM=xterm-256color exec \
valgrind --tool=callgrind --dump-instr=no --dump-after=doupdate_sp --callgrind-out-file='$dir/$1' $3 2>/dev/null"
    while [ ! -s "$dir/$1.1" ]; do sleep 0.2; done
    sleep 0.3
    tmux -L "$socket" send-keys Escape
    while tmux -L "$socket" has-session 2>/dev/null; do sleep 0.1; done
    awk '/^summary:/ { print $2; exit }' "$dir/$1.1"
}

set -- "liturdos|$dir/home|$program" "liturdos, files|$dir/shipped|$program" "C frame|$bench/bench_dos_bare_screen frame" \
    "C letters|$bench/bench_dos_bare_screen" "C++ frame|$bench/bench_dos_bare_screen_stdcxx frame" \
    "C++ letters|$bench/bench_dos_bare_screen_stdcxx"
if [ -n "$earlier" ]; then
    set -- "$@" "earlier|$dir/home|$earlier" "earlier, files|$dir/shipped|$earlier"
fi
printf '%-16s %12s %7s %7s\n' "program" "instructions" "x" "x files"
base=""; files=""
for run in "$@"; do
    name=${run%%|*}
    rest=${run#*|}
    folder="$dir/home"
    case $rest in *\|*) folder=${rest%%|*}; rest=${rest#*|} ;; esac
    n=$(instructions "$(echo "$name" | tr -c 'a-zA-Z\n' _)" "$folder" "$rest")
    if [ -z "$base" ]; then base=$n; elif [ -z "$files" ]; then files=$n; fi
    awk -v l="$name" -v n="$n" -v b="$base" -v f="${files:-$n}" \
        'BEGIN { printf "%-16s %10.2f M %6.2fx %6.2fx\n", l, n / 1e6, b / n, f / n }'
done
echo
# The folder of the user's files made by the counted runs: every clocked
# start finds it, as every start after the first does.
(cd "$dir/home" && XDG_DATA_HOME="$dir/xdg" LC_ALL=C.UTF-8 TERM=xterm-256color ESCDELAY=25 \
    "$bench/bench_dos_start_clock" "$runs" "$@")
echo "x: liturdos / that program; x files, x 2nd: liturdos with the shipped files / that program"
