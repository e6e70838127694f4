#!/bin/sh
# liturdos' start to its first screen against the bare curses screens of
# bench_dos_bare_screen, each in a private tmux server of 80x25 in a UTF-8
# locale (TERM=xterm-256color), in the same run:
#   - instructions, counted by callgrind from the first instruction to the
#     end of the first refresh (deterministic);
#   - CPU time to the first wait for a key, from /proc/PID/schedstat, the
#     median of RUNS starts (10 unless set).
# The yardsticks: "letters" fills every cell, "frame" draws liturdos' layout;
# "C" links no libstdc++ (as a C program), "C++" has it loaded.
# Usage: bench/dos/start.sh BUILD_DIR [LITURDOS]   (LITURDOS: another build's)
set -eu
build=$(realpath "$1")
program=$(realpath "${2:-$build/dos/liturdos}")
bench="$build/bench/dos"
runs=${RUNS:-10}
dir=$(mktemp -d)
socket="kal-start-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT INT TERM
mkdir "$dir/home"

start() {  # command: in the private server
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
        "cd '$dir/home' && XDG_DATA_HOME='$dir/xdg' LC_ALL=C.UTF-8 TERM=xterm-256color exec $1"
}
stop() {
    tmux -L "$socket" send-keys Escape
    while tmux -L "$socket" has-session 2>/dev/null; do sleep 0.1; done
}
instructions() {  # name command: up to the end of the first refresh
    start "valgrind --tool=callgrind --dump-instr=no --dump-after=doupdate_sp --callgrind-out-file='$dir/$1' $2 2>/dev/null"
    while [ ! -s "$dir/$1.1" ]; do sleep 0.2; done
    sleep 0.3
    stop
    awk '/^summary:/ { print $2; exit }' "$dir/$1.1"
}
cpu() {  # command: the median CPU microseconds until the program sleeps
    i=0
    while [ $i -lt "$runs" ]; do
        start "$1"
        pid=$(tmux -L "$socket" list-panes -F '#{pane_pid}')
        sleep 0.4
        awk '{ print int($1 / 1000) }' "/proc/$pid/schedstat"
        stop
        i=$((i + 1))
    done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

printf '%-26s %12s %9s %12s %9s\n' "program" "instructions" "x" "CPU us" "x"
base_i=""; base_t=""
for run in "liturdos|$program" "C letters|$bench/bench_dos_bare_screen" "C frame|$bench/bench_dos_bare_screen frame" \
    "C++ letters|$bench/bench_dos_bare_screen_stdcxx" "C++ frame|$bench/bench_dos_bare_screen_stdcxx frame"; do
    name=${run%%|*}
    command=${run#*|}
    n=$(instructions "$(echo "$name" | tr -c 'a-zA-Z\n' _)" "$command")
    t=$(cpu "$command")
    [ -n "$base_i" ] || { base_i=$n; base_t=$t; }
    awk -v l="$name" -v n="$n" -v t="$t" -v bi="$base_i" -v bt="$base_t" \
        'BEGIN { printf "%-26s %10.2f M %8.2fx %12d %8.2fx\n", l, n / 1e6, bi / n, t, bt / t }'
done
echo "x: liturdos / that program"
