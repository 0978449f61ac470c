#!/usr/bin/env bash
# End to end for the workbench: the real Tressalt in Xvfb, driven with real
# pointer and keys. A font file named on the command line builds what
# outline-points builds from it; the settings window opens by its key and from
# the view's menu, and dragging an axis slider changes the outline; F1 shows the
# key list; a DXF saved from the export window reads in ezdxf at the size of
# the outline. Saves a picture of the window and its settings (PICTURE).
#   workbench_e2e.sh TRESSALT OUTLINE_POINTS XCLOSE WORKDIR VERSION FONT_DIR [PICTURE]
set -euo pipefail
# shellcheck source=lib.sh source-path=SCRIPTDIR
. "$(dirname "$0")/lib.sh"

run_in_xvfb "$@"
shift
tressalt=$1 outline_points=$2 xclose=$3 work=$4 version=$5 fonts=$6 picture=${7:-}
mkdir -p "$work"
cd "$work"
rm -f ./*.txt ./*.before ./*.json ./*.dxf ./*.png
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
font=$fonts/TressaltTest-Var.ttf

"$tressalt" "$font" &
pid=$!
caption="Tressalt Ver.$version - Form1"
wait_for_window "$caption"
# The main window at the left, the settings window beside it, clear of the view.
xdotool windowmove --sync "$wid" 10 10
eval "$(xdotool getwindowgeometry --shell "$wid")"
main=$wid main_x=$X main_y=$Y
view_x=$((X + 1)) view_y=$((Y + 74))
grab_view() {  # grab_view NAME: the view as "x,y #RRGGBB" lines
  import -window root "$1.png"
  convert "$1.png" -crop "656x199+${view_x}+${view_y}" +repage "$1-view.png"
  pixels "$1-view.png" > "$1.txt"
}
view_is() {  # view_is NAME CHECK...: a settled grab NAME passes CHECK
  local name=$1
  shift
  [ -f "$name.txt" ] && mv "$name.txt" "$name.before"
  grab_view "$name"
  cmp -s "$name.txt" "$name.before" && "$@"
}
wait_view() {  # wait_view SECONDS NAME WHAT CHECK...
  local seconds=$1 name=$2 what=$3
  shift 3
  rm -f "$name.txt" "$name.before"
  wait_until "$seconds" "$what" view_is "$name" "$@"
}
differs() { ! cmp -s "$1.txt" "$2.txt"; }  # differs A B: the grabs differ
window_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
# close_captioned CAPTION: closes the window of that caption as its close box
# does and waits until it is gone; the window is looked up again each try, as
# the toolkit may have replaced the one found when it first showed.
close_captioned() {
  local caption=$1 id
  for _ in 1 2 3 4 5; do
    find_window "$caption" || return 0
    id=$wid
    "$xclose" "$id" 2>/dev/null && wait_until 10 "the window \"$caption\" did not close" window_gone "$id" && return 0
    sleep 0.2
  done
  fail "the window \"$caption\" could not be closed"
}

# Type "AA" into the edit box (Edit1 at 8, 40) and press the build button.
xdotool mousemove $((main_x + 100)) $((main_y + 50)) click 1
xdotool key --window "$main" ctrl+a
xdotool type --window "$main" --delay 50 "AA"
xdotool mousemove $((main_x + 76)) $((main_y + 20)) click 1
always() { true; }
wait_view 10 built "the view did not settle after the build" always


# The settings window by its key, closed, then from the view's menu (the third
# item from its end).
# Without a window manager the main window is made the active one by hand.
xdotool windowfocus --sync "$main"
xdotool key ctrl+comma
wait_for_window "アウトラインの設定"
settings=$wid
echo "the settings window opens by its key"
close_captioned "アウトラインの設定"
xdotool mousemove $((view_x + 600)) $((view_y + 150)) click 3
sleep 0.5
xdotool key Up Up Up Return
wait_for_window "アウトラインの設定"
settings=$wid
xdotool windowmove --sync "$settings" $((main_x + 670)) "$main_y"
eval "$(xdotool getwindowgeometry --shell "$settings")"
set_x=$X set_y=$Y

# The first axis (wght, 100 to 900, at 400) is the first slider below the named
# instances: dragged from its handle past its right end, to wght 900.
slider_y=$((set_y + 8 + 2 * 28 + 32 + 7 * 28 + 128 + 28 + 12))
handle_x=$((set_x + 132 + 300 * 3 / 8))
xdotool mousemove "$handle_x" "$slider_y" mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove $((handle_x + step * 30)) "$slider_y"; sleep 0.05; done
xdotool mouseup 1
wait_view 10 dragged "dragging the axis slider did not change the outline" differs built dragged
if [ -n "$picture" ]; then
  import -window root whole.png
  # The main window and the settings window beside it.
  convert whole.png -crop "$((set_x + WIDTH - main_x + 20))x$((HEIGHT + 20))+$((main_x - 10))+$((main_y - 10))" \
    +repage "$picture"
fi
close_captioned "アウトラインの設定"

# F1 shows the key list.
xdotool windowfocus --sync "$main"
xdotool key F1
wait_for_window "キー一覧"
close_captioned "キー一覧"


# The export window (its key): DXF chosen in the format box by its key, saved
# through the file dialog, the same bytes as outline-points writes from the
# file (so the same points), and read by ezdxf at the outline's size.
xdotool windowfocus --sync "$main"
xdotool key ctrl+shift+e
wait_for_window "書き出し"
export_wid=$wid ex_x=$X ex_y=$Y
# The list opens with json over the box, dxf four rows (21 pixels each) below.
xdotool mousemove $((ex_x + 200)) $((ex_y + 18)) click 1
sleep 0.5
xdotool mousemove $((ex_x + 200)) $((ex_y + 18 + 4 * 21)) click 1
sleep 0.5
rm -f outline.dxf
xdotool mousemove $((ex_x + 132 + 108 + 50)) $((ex_y + 8 + 7 * 28 + 12)) click 1
dialog_up() { [ "$(xdotool search --name '^書き出し$' 2>/dev/null | wc -l)" -ge 2 ]; }
wait_until 10 "no file dialog after Save" dialog_up
# The dialog opens in the working folder with outline.dxf chosen.
dialog=$(xdotool search --name '^書き出し$' | grep -vx "$export_wid" | tail -1)
sleep 0.5
xdotool key --window "$dialog" Return
wait_until 10 "outline.dxf was not written" test -s outline.dxf
"$outline_points" --font-file "$font" --var wght=900 --format dxf --units px -- AA > cli.dxf
cmp -s outline.dxf cli.dxf || fail "the window's DXF differs from outline-points --font-file --var wght=900"
"$outline_points" --font-file "$font" --var wght=900 --format json -- AA > cli.json
count=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["pointCount"])' cli.json)
echo "Tressalt FILE: the DXF of outline-points' $count points"
/usr/bin/python3 - outline.dxf cli.json <<'PY' || fail "the saved DXF is not the outline's size"
import json, sys
import ezdxf
from ezdxf import bbox
doc = ezdxf.readfile(sys.argv[1])
box = bbox.extents(doc.modelspace())
want = json.load(open(sys.argv[2]))["bbox"]  # [left, top, right, bottom] in pixels
w, h = box.size.x, box.size.y
ww, wh = want[2] - want[0], want[3] - want[1]
print(f"DXF: {w:g} x {h:g}, the outline {ww:g} x {wh:g}")
sys.exit(0 if abs(w - ww) < 1e-3 and abs(h - wh) < 1e-3 else 1)
PY
close_captioned "書き出し"

# The window's own point list (copied from the view with Ctrl+C, as text)
# has the points outline-points gives from the file the window was started
# with, at the axis value the slider left.
xdotool windowfocus --sync "$main"
xdotool mousemove $((view_x + 600)) $((view_y + 150)) click 1  # empty space: the view takes the keys
sleep 0.3
xdotool key --window "$main" ctrl+c
copied() { xclip -o -selection clipboard 2>/dev/null | head -1 | grep -q '^count '; }
wait_until 10 "Ctrl+C put no point list on the clipboard" copied
xclip -o -selection clipboard > window.txt
"$outline_points" --font-file "$font" --var wght=900 -- AA > cli.txt
cmp -s window.txt cli.txt || fail "Tressalt FILE: the window's point list differs from outline-points --font-file"
echo "Tressalt FILE: the window's list is outline-points' ($(head -1 cli.txt))"

wid=$main
close_window "$xclose"
echo "workbench end to end: passed"
