#!/usr/bin/env bash
# End to end on the Debian package: unpacks it into a fresh root (dpkg-deb -x;
# the libraries it depends on are the system's), checks what a desktop and the
# package manager read from it, runs the installed outline-points, then the
# installed program in a real X server (Xvfb), presses the build button and
# checks the caption and the outline on a screenshot.
#   package_e2e.sh DEB WORKDIR [--screenshot FILE]
# --screenshot keeps the window, as shown after the build, in FILE (PNG).
set -euo pipefail
# shellcheck source=lib.sh source-path=SCRIPTDIR
. "$(dirname "$0")/lib.sh"

run_in_xvfb "$@"
shift
deb=$(realpath "$1") work=$2
shift 2
screenshot=""
if [ "${1:-}" = --screenshot ]; then screenshot=$(realpath -m "$2"); fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$work"
mkdir -p "$work"
cd "$work"

root=$PWD/root
dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
id=io.github.tressalt.Tressalt

# ---------------------------------------------------------------------------
# What the package holds

for f in usr/bin/Tressalt usr/bin/outline-points usr/share/doc/tressalt/copyright \
         usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/$id.svg; do
  [ -f "$root/$f" ] || fail "the package has no $f"
done
[ "$(readlink -f "$root/usr/bin/tressalt")" = "$(readlink -f "$root/usr/bin/Tressalt")" ] ||
  fail "usr/bin/tressalt does not lead to usr/bin/Tressalt"

# The desktop entry starts a command of the package and names its icon; each
# icon size is the size its folder says.
exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/usr/share/applications/$id.desktop")
icon=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/$id.desktop")
[ -x "$root/usr/bin/$exec_cmd" ] || fail "the desktop entry runs \"$exec_cmd\", which the package does not hold"
[ "$icon" = "$id" ] || fail "the desktop entry names the icon \"$icon\""
for size in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
  [ -f "$png" ] || fail "no ${size}x$size icon"
  [ "$(identify -format '%wx%h' "$png")" = "${size}x$size" ] || fail "the ${size}x$size icon is $(identify -format '%wx%h' "$png")"
done
# The largest one shows markers of all three kinds.
convert "$root/usr/share/icons/hicolor/256x256/apps/$icon.png" -background white -flatten -alpha off txt:- > icon.txt
for colour in '#000000' '#FF0000' '#0000FF'; do
  grep -q " $colour " icon.txt || fail "the 256x256 icon has no $colour marker"
done
# The scalable icon is well-formed SVG with the outline and its markers.
python3 - "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" <<'EOF' || fail "the scalable icon is not a drawn outline"
import sys, xml.etree.ElementTree as ET
svg = ET.parse(sys.argv[1]).getroot()
ns = "{http://www.w3.org/2000/svg}"
paths = svg.findall(ns + "path")
marks = {r.get("fill") for r in svg.findall(ns + "rect")[1:]}
sys.exit(0 if len(paths) == 1 and paths[0].get("d").startswith("M") and {"#000000", "#FF0000", "#0000FF"} <= marks else 1)
EOF

# The metainfo's release, the changelog's top entry and the package agree.
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo has no release $version"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo does not launch $id.desktop"
[ "$(zcat "$root/usr/share/doc/tressalt/changelog.gz" | sed -n '1s/^tressalt (\([^)]*\)).*/\1/p')" = "$version" ] ||
  fail "the changelog's top entry is not $version"

# Manual pages: one for each command, all rendered without a complaint.
for page in tressalt Tressalt outline-points; do
  gz=$root/usr/share/man/man1/$page.1.gz
  [ -e "$gz" ] || fail "no manual page $page(1)"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$gz" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "$page(1): $warnings"
done
# Every option outline-points knows is in its manual page, and no other.
"$root/usr/bin/outline-points" --help | grep -o -- '--[a-z][a-z-]*' | sort -u > help-options.txt
zcat "$root/usr/share/man/man1/outline-points.1.gz" | sed -n '/^\.SH OPTIONS/,/^\.SH /p' |
  grep -o -- '\\-\\-[a-z][a-z\\-]*' | sed 's/\\//g' | sort -u > man-options.txt
diff help-options.txt man-options.txt > /dev/null ||
  fail "outline-points --help and outline-points(1) list different options: $(diff help-options.txt man-options.txt | grep '^[<>]' | tr '\n' ' ')"

# ---------------------------------------------------------------------------
# The installed command

"$root/usr/bin/outline-points" --svg view.svg "鸞驫" > points.txt || fail "outline-points failed"
count=$(sed -n '1s/^count //p' points.txt)
[ -n "$count" ] && [ "$count" -ge 100 ] && [ "$(($(wc -l < points.txt) - 1))" = "$count" ] ||
  fail "outline-points printed $(head -1 points.txt) and $(($(wc -l < points.txt) - 1)) points"
grep -q '<svg' view.svg || fail "outline-points --svg wrote no SVG"

# ---------------------------------------------------------------------------
# The installed program, started by its lower-case name

cc -o xclose "$source_dir/tests/e2e/xclose.c" -lX11
export QT_QPA_PLATFORM=xcb HOME=$PWD/home XDG_RUNTIME_DIR=$PWD/runtime
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$root/usr/bin/tressalt" &
pid=$!

caption="Tressalt Ver.$version - Form1"
wait_for_window "$caption"

# Press the build button (at 8, 8, 137 x 25), then read the view: PaintBox3 at
# (1, 74) of the client area, 656 x 199.
xdotool mousemove $((X + 76)) $((Y + 20)) click 1
# Waits for the outline: markers in the view, and the same in two grabs in a row
# (the paint is done).
outline_shown() {
  [ -f view.txt ] && mv view.txt view.before
  import -window "$wid" window.png
  pixels window.png -crop 656x199+1+74 +repage > view.txt
  cmp -s view.txt view.before && grep -q -e "#FF0000" -e "#0000FF" view.txt
}
rm -f view.txt view.before
wait_until 10 "no outline in the view after the click" outline_shown
[ -z "$screenshot" ] || cp window.png "$screenshot"

# Each point's 3x3 marker has the colour of its type (later markers cover
# earlier ones, as they are painted in order), and the view holds the outline:
# black pixels away from every marker.
awk '
  FNR == NR { colour[$1] = $2; next }
  FNR == 1 { next }
  {
    t = $3 - ($3 % 2)
    c = (t == 2) ? "#FF0000" : (t == 4) ? "#0000FF" : "#000000"
    for (dy = -1; dy <= 1; dy++) for (dx = -1; dx <= 1; dx++) want[($1 + dx) "," ($2 + dy)] = c
  }
  END {
    bad = 0; checked = 0
    for (k in want) {
      split(k, xy, ",")
      if (xy[1] < 0 || xy[2] < 0 || xy[1] >= 656 || xy[2] >= 199) continue
      checked++
      if (colour[k] != want[k] && bad++ < 5) print "marker pixel " k " is " colour[k] ", not " want[k]
    }
    for (k in colour) if (colour[k] == "#000000" && !(k in want)) outline++
    printf "view: %d marker pixels checked, %d outline pixels\n", checked, outline
    if (bad || checked < 900 || outline < 500) exit 1
  }' view.txt points.txt || fail "the view does not show the outline of the default text"

close_window ./xclose
echo "PASS: package contents, icons, metainfo, manual pages, outline-points, caption \"$caption\", outline and exit code 0"
