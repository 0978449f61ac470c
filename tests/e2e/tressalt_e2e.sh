#!/usr/bin/env bash
# End to end: the real Tressalt in a real X server (Xvfb, the xcb platform),
# driven with real pointer clicks and keys, checked on screenshots.
#   tressalt_e2e.sh TRESSALT OUTLINE_POINTS XCLOSE WORKDIR VERSION
set -euo pipefail
# shellcheck source=lib.sh source-path=SCRIPTDIR
. "$(dirname "$0")/lib.sh"

run_in_xvfb "$@"
shift
tressalt=$1 outline_points=$2 xclose=$3 work=$4 version=$5
mkdir -p "$work"
cd "$work"
export QT_QPA_PLATFORM=xcb

"$tressalt" &
pid=$!

caption="Tressalt Ver.$version - Form1"
wait_for_window "$caption"
[ "$(xdotool getwindowname "$wid")" = "$caption" ] || fail "caption is \"$(xdotool getwindowname "$wid")\""
[ "$WIDTH" = 658 ] && [ "$HEIGHT" = 274 ] || fail "client area is ${WIDTH}x$HEIGHT, not 658x274"

# The view: Panel3 at (0, 73), its one-pixel frame, PaintBox3 656 x 199.
view_x=$((X + 1)) view_y=$((Y + 74))
grab_view() {  # grab_view NAME: the view as "x,y #RRGGBB" lines
  import -window root "$1.png"
  convert "$1.png" -crop "656x199+${view_x}+${view_y}" +repage "$1-view.png"
  pixels "$1-view.png" > "$1.txt"
}
# The program paints when its events are handled, so the script waits for what
# it needs to see rather than for a fixed time. Input needs no wait: the X
# server delivers clicks and keys in the order they are sent, and the program
# handles them in that order.
view_is() {  # view_is NAME CHECK...: a grab of the view as NAME, the same as the grab before it, passes CHECK
  local name=$1
  shift
  [ -f "$name.txt" ] && mv "$name.txt" "$name.before"
  grab_view "$name"
  cmp -s "$name.txt" "$name.before" && "$@"
}
wait_view() {  # wait_view SECONDS NAME WHAT CHECK...: waits until a settled grab NAME passes CHECK
  local seconds=$1 name=$2 what=$3
  shift 3
  rm -f "$name.txt" "$name.before"
  wait_until "$seconds" "$what" view_is "$name" "$@"
}
has_markers() { grep -q -e "#FF0000" -e "#0000FF" "$1.txt"; }  # has_markers NAME

# Press "アウトライン作成" (BitBtn1 at 8, 8, 137 x 25) with the pointer.
xdotool mousemove $((X + 76)) $((Y + 20)) click 1
wait_view 10 first "no outline in the view after the click" has_markers first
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
xdotool mousemove $((X + 100)) $((Y + 50)) click 1
xdotool key --window "$wid" End
xdotool type --window "$wid" --delay 50 "Ab"
typed_shown() {
  ! cmp -s first.txt typed.txt &&
    awk '{ split($1, xy, ","); if (xy[1] >= 330 && ($2 == "#FF0000" || $2 == "#0000FF")) hits++ }
         END { if (hits < 9) exit 1 }' typed.txt
}
wait_view 10 typed "typing with automatic checked did not change the view, or no markers of the typed letters right of the kanji" typed_shown

# ---------------------------------------------------------------------------
# The inspector, with the real pointer and keys.

count_colour() {  # count_colour NAME #RRGGBB: pixels of that colour in the view
  awk -v c="$2" '$2 == c { n++ } END { print n + 0 }' "$1.txt"
}
differs() {  # differs A B: how many view pixels differ between two grabs
  awk 'FNR == NR { a[$1] = $2; next } a[$1] != $2 { n++ } END { print n + 0 }' "$1.txt" "$2.txt"
}
same_as() { [ "$(differs "$1" "$2")" = 0 ]; }                    # same_as A B
differs_by_more_than() { [ "$(differs "$1" "$2")" -gt "$3" ]; }  # differs_by_more_than A B PIXELS

# A right click opens the view's menu over it (the menu's own pixels cover
# the view right of and below the pointer); Escape closes it.
xdotool mousemove $((view_x + 300)) $((view_y + 60)) click 3
menu_shown() {
  local changed
  changed=$(awk -v x0=305 -v y0=65 'FNR == NR { a[$1] = $2; next }
    { split($1, xy, ","); if (xy[1] >= x0 && xy[1] < x0 + 80 && xy[2] >= y0 && xy[2] < y0 + 60 && a[$1] != $2) n++ }
    END { print n + 0 }' typed.txt menu.txt)
  [ "$changed" -gt 1000 ]
}
wait_view 10 menu "no menu over the view after a right click" menu_shown
xdotool key Escape
xdotool mousemove $((X + 600)) $((Y + 20))
wait_view 10 menu-closed "the view is not as before once the menu closed" same_as typed menu-closed

# The wheel zooms around the pointer; a drag pans.
xdotool mousemove $((view_x + 300)) $((view_y + 60)) click 4 click 4
wait_view 10 zoomed "the wheel did not zoom the view" differs_by_more_than typed zoomed 500
# The drag's own pauses let the program see the pointer move while the button
# is down.
xdotool mousedown 1 mousemove $((view_x + 250)) $((view_y + 80)) sleep 0.2 \
  mousemove $((view_x + 200)) $((view_y + 100)) sleep 0.2 mouseup 1
wait_view 10 dragged "a drag did not pan the view" differs_by_more_than zoomed dragged 500

# "1" (the view has the keyboard since the drag) returns to actual size: with
# the pointer away from the view, the view is the plain one again.
xdotool mousemove $((X + 600)) $((Y + 20))
xdotool key 1
wait_view 10 actual "actual size is not the plain view" same_as typed actual

# Hovering a point shows the read-out box (index, figure, kind, coordinates,
# character and glyph) beside it and a ring around its marker.
read -r hx hy < <(awk 'NR == 12 { print $1, $2 }' points.txt)
xdotool mousemove $((view_x + hx + 1)) $((view_y + hy))
hover_shown() { [ "$(count_colour hover "#FFFFE1")" -gt 1500 ] && [ "$(count_colour hover "#00A0FF")" -ge 20 ]; }
wait_view 10 hover "no read-out beside, or no ring around, the hovered point at $hx,$hy" hover_shown
xdotool mousemove $((X + 600)) $((Y + 20))

# The overlay keys (the view still has the keyboard): point numbers, figure
# starts, handles, metric lines. Each draws in its own colour. With the read-out
# of a point shown, the window is the picture the README shows.
xdotool key n d h m
read -r hx hy < <(awk 'NR == 40 { print $1, $2 }' points.txt)
xdotool mousemove $((view_x + hx)) $((view_y + hy + 1))
overlays_shown() {
  local c
  for c in "#008000 numbers" "#E67800 figure-start arrows" "#808080 handles" "#00A0A0 baseline" "#FFFFE1 read-out"; do
    [ "$(count_colour overlays "${c%% *}")" -gt 20 ] || return 1
  done
}
wait_view 10 overlays "not every overlay (numbers #008000, figure-start arrows #E67800, handles #808080, baseline #00A0A0, read-out #FFFFE1) with the overlays on" overlays_shown
convert overlays.png -crop "658x274+${X}+${Y}" +repage overlays-window.png
xdotool mousemove $((X + 600)) $((Y + 20))
xdotool key n d h m
wait_view 10 overlays-off "the view is not plain with the overlays off again" same_as typed overlays-off

# A line of 10,000 characters: End brings its last point into view.
xdotool mousemove $((X + 400)) $((Y + 56)) click 1  # automatic off again
xdotool mousemove $((X + 100)) $((Y + 50)) click 1
# 100 typed characters, copied and pasted 100 times: 10,000 characters.
long=$(printf 'A%.0s' $(seq 1 10000))
xdotool key --window "$wid" ctrl+a BackSpace
xdotool type --window "$wid" --delay 0 "${long:0:100}"
xdotool key --window "$wid" ctrl+a ctrl+c BackSpace
xdotool key --window "$wid" --repeat 100 --delay 20 ctrl+v
xdotool mousemove $((X + 76)) $((Y + 20)) click 1
wait_view 60 long "the 10,000-character line was not built" differs_by_more_than actual long 1000
"$outline_points" --svg long.svg "$long" > long.txt
width=$(sed -n 's/.*<svg [^>]*width="\([0-9]*\)".*/\1/p' long.svg)
read -r lx ly lt < <(tail -1 long.txt)
# End puts the line's right end 8 pixels inside the view's right edge.
ex=$((656 - 8 - width + lx))
[ "$ex" -gt 0 ] && [ "$ex" -lt 656 ] || fail "the last point would be at $ex, outside the view"
xdotool mousemove $((view_x + 650)) $((view_y + 196)) click 1  # the view takes the keyboard
xdotool mousemove $((X + 600)) $((Y + 20))
xdotool key End
marker_at_end() {
  local marker
  marker=$(awk -v k="$ex,$ly" '$1 == k { print $2 }' end.txt)
  [ "$marker" = "#FF0000" ] || [ "$marker" = "#0000FF" ]
}
wait_view 10 end "no marker on the last point at $ex,$ly after End" marker_at_end
echo "inspector: menu, wheel, drag, actual size, hover read-out and the end of a 10,000-character line"

# Close the window as a window manager would; the program ends with 0.
close_window "$xclose"
echo "PASS: caption, click, outline pixels, automatic typing, the inspector and exit code 0"
