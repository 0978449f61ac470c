#!/usr/bin/env bash
# End to end: the real Tressalt in a real X server (Xvfb, the xcb platform),
# driven with real pointer clicks and keys, checked on screenshots.
#   tressalt_e2e.sh TRESSALT OUTLINE_POINTS XCLOSE WORKDIR
set -euo pipefail

if [ "${1:-}" != --inside ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" --inside "$@"
fi
shift
tressalt=$1 outline_points=$2 xclose=$3 work=$4
mkdir -p "$work"
cd "$work"
export QT_QPA_PLATFORM=xcb

fail() {
  echo "FAIL: $*" >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

"$tressalt" &
pid=$!

caption="Tressalt Ver.0.5.12.28 - Form1"
wid=""
for _ in $(seq 1 300); do
  wid=$(xdotool search --name "^${caption//./\\.}\$" 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || fail "no window captioned \"$caption\""
[ "$(xdotool getwindowname "$wid")" = "$caption" ] || fail "caption is \"$(xdotool getwindowname "$wid")\""
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y: the client area (no window manager)
[ "$WIDTH" = 658 ] && [ "$HEIGHT" = 274 ] || fail "client area is ${WIDTH}x$HEIGHT, not 658x274"

# The view: Panel3 at (0, 73), its one-pixel frame, PaintBox3 656 x 199.
view_x=$((X + 1)) view_y=$((Y + 74))
grab_view() {  # grab_view NAME: the view as "x,y #RRGGBB" lines
  import -window root "$1.png"
  convert "$1.png" -crop "656x199+${view_x}+${view_y}" +repage "$1-view.png"
  convert "$1-view.png" txt:- | awk 'NR > 1 { sub(":", "", $1); print $1, $3 }' > "$1.txt"
}

# Press "アウトライン作成" (BitBtn1 at 8, 8, 137 x 25) with the pointer.
xdotool mousemove $((X + 76)) $((Y + 20)) click 1
sleep 1
grab_view first
"$outline_points" "鸞驫" > points.txt
awk -v face_probe="655,198" '
  FNR == NR {  # the screenshot
    colour[$1] = $2
    next
  }
  FNR == 1 { count = $2; next }
  {
    n++; px[n] = $1; py[n] = $2; t = $3 - ($3 % 2)
    c = (t == 2) ? "#FF0000" : (t == 4) ? "#0000FF" : (t == 6) ? "#000000" : ""
    if (c == "") next
    for (dy = -1; dy <= 1; dy++) for (dx = -1; dx <= 1; dx++) want[($1 + dx) "," ($2 + dy)] = c
    if (c == "#000000") moves++
    kind[n] = t
  }
  END {
    face = colour[face_probe]
    if (face == "#000000" || face == "#FF0000" || face == "#0000FF") { print "FAIL: the view has no background"; exit 1 }
    bad = 0; checked = 0
    for (k in want) {
      split(k, xy, ",")
      if (xy[1] < 0 || xy[2] < 0 || xy[1] >= 656 || xy[2] >= 199) continue
      checked++
      if (colour[k] != want[k]) { if (bad++ < 5) print "marker pixel " k " is " colour[k] ", not " want[k] }
    }
    # Outline pixels: the middle of each straight segment of even length that
    # lies along an axis and clear of every marker is black.
    lines = 0
    for (i = 2; i <= n; i++) {
      if (kind[i] != 2 || kind[i - 1] == "") continue
      dx = px[i] - px[i - 1]; dy = py[i] - py[i - 1]
      if ((dx != 0 && dy != 0) || (dx + dy) % 2 != 0 || (dx * dx + dy * dy) < 64) continue
      mx = (px[i] + px[i - 1]) / 2; my = (py[i] + py[i - 1]) / 2
      if ((mx "," my) in want) continue
      lines++
      if (colour[mx "," my] != "#000000") { if (bad++ < 10) print "outline pixel " mx "," my " is " colour[mx "," my] }
    }
    # Everything else is background: no colour but the four.
    for (k in colour) {
      c = colour[k]
      if (c != face && c != "#000000" && c != "#FF0000" && c != "#0000FF") { if (bad++ < 15) print "stray colour " c " at " k }
    }
    printf "view: %d points, %d marker pixels and %d outline pixels checked, background %s\n", count, checked, lines, face
    if (count < 100 || lines < 10 || bad) exit 1
  }' first.txt points.txt || fail "the first outline is not as drawn by the point list"

# Check "自動" (CheckBox1 at 392, 48), then type into the edit box (Edit1 at 8, 40).
xdotool mousemove $((X + 400)) $((Y + 56)) click 1
sleep 0.3
xdotool mousemove $((X + 100)) $((Y + 50)) click 1
sleep 0.3
xdotool key --window "$wid" End
xdotool type --window "$wid" --delay 50 "Ab"
sleep 1
grab_view typed
cmp -s first.txt typed.txt && fail "typing with automatic checked did not change the view"
awk '{ split($1, xy, ","); if (xy[1] >= 330 && ($2 == "#FF0000" || $2 == "#0000FF")) hits++ }
     END { if (hits < 9) exit 1 }' typed.txt || fail "no markers of the typed letters right of the kanji"

# Close the window as a window manager would; the program ends with 0.
"$xclose" "$wid"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program is still running after its window was closed"
rc=0
wait "$pid" || rc=$?
pid=""
[ "$rc" = 0 ] || fail "exit code $rc"
echo "PASS: caption, click, outline pixels, automatic typing and exit code 0"
