#!/bin/sh
# Instructions of liturdos' start to its first screen, against the yardstick
# (bench_dos_bare_screen: a bare curses 80x25 coloured screen, no libstdc++),
# counted by callgrind from the first instruction to the end of the first
# refresh, each program in a private tmux server of 80x25 in a UTF-8 locale.
# Usage: bench/dos/start.sh BUILD_DIR [LITURDOS]   (LITURDOS: another build's)
set -eu
build=$(realpath "$1")
program=$(realpath "${2:-$build/dos/liturdos}")
bare="$build/bench/dos/bench_dos_bare_screen"
dir=$(mktemp -d)
socket="kal-start-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT INT TERM
mkdir "$dir/home"

count() {  # name program: the instructions up to the end of the first refresh
    tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
        "cd '$dir/home' && LC_ALL=C.UTF-8 TERM=xterm-256color valgrind --tool=callgrind \
         --dump-instr=no --dump-after=doupdate_sp --callgrind-out-file='$dir/$1' '$2' 2>/dev/null"
    while [ ! -s "$dir/$1.1" ]; do sleep 0.2; done
    sleep 0.5
    tmux -L "$socket" send-keys Escape
    while tmux -L "$socket" has-session 2>/dev/null; do sleep 0.2; done
    awk '/^summary:/ { print $2; exit }' "$dir/$1.1"
}
b=$(count bare "$bare")
l=$(count liturdos "$program")
awk -v b="$b" -v l="$l" 'BEGIN { printf "liturdos start / bare screen: %.2f M / %.2f M instructions = %.2fx\n", l / 1e6, b / 1e6, l / b }'
