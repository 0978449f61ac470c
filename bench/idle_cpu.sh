#!/usr/bin/env bash
# CPU the real window uses while nothing happens, with an N-character line
# pasted into its edit box (the line stays focused). Run inside an X server:
#   xvfb-run -a bash bench/idle_cpu.sh build/src/app/Tressalt build/bench/clip_owner 1000000
# Prints three 5-second figures in percent of one core.
set -euo pipefail
exe=$1 owner=$2 n=${3:-1000000}
"$owner" "$n" & clip=$!
trap 'kill $clip ${app:-} 2>/dev/null || true' EXIT
sleep 2
"$exe" & app=$!
sleep 4
win=$(xdotool search --pid "$app" --onlyvisible | head -1)
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
xdotool mousemove --window "$win" 60 50 click 1   # into Edit1
sleep 1
xdotool key --window "$win" ctrl+a ctrl+v
sleep 12  # the paste and the first layout of the line
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
for _ in 1 2 3; do
  t0=$(ticks); sleep 5; t1=$(ticks)
  echo "$n characters: idle CPU over 5 s: $(echo "scale=1; ($t1 - $t0) * 100 / $hz / 5" | bc)% of a core"
done
