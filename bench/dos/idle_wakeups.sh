#!/bin/sh
# Wake-ups of an idle liturdos: its voluntary context switches over a while,
# read from /proc, with the program in a private tmux server. A second run
# holds the left mouse button down (a press sent without its release).
# Usage: bench/dos/idle_wakeups.sh path/to/liturdos [seconds]
set -eu
program=$(realpath "$1")
seconds=${2:-10}
socket="kal-idle-$$"
dir=$(mktemp -d)
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT INT TERM

switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

measure() {  # label
    pid=$(pgrep -n -f "^$program\$" || true)
    [ -n "$pid" ] || { echo "liturdos did not start" >&2; exit 1; }
    s0=$(switches "$pid"); c0=$(cpu_ticks "$pid")
    sleep "$seconds"
    s1=$(switches "$pid"); c1=$(cpu_ticks "$pid")
    hz=$(getconf CLK_TCK)
    awk -v l="$1" -v s=$((s1 - s0)) -v c=$((c1 - c0)) -v t="$seconds" -v hz="$hz" 'BEGIN {
        printf "%-22s %8.1f wake-ups/s  %5.1f %% CPU\n", l, s / t, 100 * c / hz / t }'
}

LC_ALL=C.UTF-8 tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    "cd '$dir' && LC_ALL=C.UTF-8 TERM=xterm-256color '$program'; sleep 600"
sleep 1
measure "idle"
tmux -L "$socket" send-keys -l "$(printf '\033[<0;20;10M')"
sleep 0.2
measure "left button held"
