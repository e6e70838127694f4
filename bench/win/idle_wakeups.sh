#!/usr/bin/env bash
# How often an idle liturden wakes: the context switches of all its threads
# over a quiet stretch, per second.
#
#   bench/win/idle_wakeups.sh BUILD/win/liturden [SECONDS]
#
# Runs a copy of the program in a scratch folder (it keeps its files beside
# itself) on the platform QT_QPA_PLATFORM names, or the display in DISPLAY, or
# a private Xvfb when there is none and Xvfb is installed, or else on Qt's
# offscreen platform.
set -euo pipefail

binary=${1:?usage: idle_wakeups.sh path/to/liturden [seconds]}
seconds=${2:-10}

scratch=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  set +e
  if [ -n "$program_pid" ]; then kill "$program_pid"; wait "$program_pid"; fi 2>/dev/null
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid"; wait "$xvfb_pid"; fi 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -m 0700 "$scratch/run"
cp "$binary" "$scratch/liturden-idle"
export XDG_RUNTIME_DIR="$scratch/run"

platform=${QT_QPA_PLATFORM:-display}
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  if command -v Xvfb >/dev/null; then
    for n in $(seq 90 120); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      platform="Xvfb $DISPLAY"
      break
    done
  fi
  if [ -z "$xvfb_pid" ]; then
    export QT_QPA_PLATFORM=offscreen
    platform=offscreen
  fi
fi

"$scratch/liturden-idle" >/dev/null 2>&1 &
program_pid=$!
# Started once its first activation has read (and created) the comments file.
for _ in $(seq 100); do [ -e "$scratch/zapisy.dat" ] && break; sleep 0.1; done
[ -e "$scratch/zapisy.dat" ] || { echo "liturden did not start" >&2; exit 1; }
sleep 1

switches() {
  local total=0 n
  for status in /proc/"$program_pid"/task/*/status; do
    n=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { s += $2 } END { print s }' "$status")
    total=$((total + n))
  done
  echo "$total"
}

before=$(switches)
sleep "$seconds"
after=$(switches)
threads=$(ls /proc/"$program_pid"/task | wc -l)
awk -v d=$((after - before)) -v s="$seconds" -v p="$platform" -v t="$threads" \
  'BEGIN { printf "idle liturden on %s, %d threads: %d wake-ups in %d s, %.1f per second\n", p, t, d, s, d / s }'
