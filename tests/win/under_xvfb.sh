#!/usr/bin/env bash
# Runs a command on an X server of its own: a private Xvfb on a display
# number it picks itself, ended with the command.
#
#   under_xvfb.sh COMMAND [ARGS...]
set -uo pipefail

scratch=$(mktemp -d)
mkfifo "$scratch/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
if ! read -r number <"$scratch/display"; then
  echo "under_xvfb: Xvfb did not start" >&2
  cat "$scratch/xvfb.log" >&2
  rm -rf "$scratch"
  exit 1
fi
DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$xvfb"
wait "$xvfb" 2>/dev/null
rm -rf "$scratch"
exit "$status"
