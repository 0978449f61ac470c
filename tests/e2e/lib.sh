# shellcheck shell=bash
# Steps the end-to-end scripts share: their own X server, the program's window
# found by its caption, the window closed and the program's exit code. Sourced
# by a script that runs with `set -euo pipefail` and keeps the process id of the
# program it started in `pid`.

# run_in_xvfb "$@": unless the script already runs in its own X server (its first
# argument is --inside), runs it again in a new Xvfb (1280 x 720, 24 bits) with
# --inside before the same arguments, and ends with it. The caller then drops
# --inside with `shift`.
run_in_xvfb() {
  if [ "${1:-}" != --inside ]; then
    exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" --inside "$@"
  fi
}

# fail MESSAGE: says what failed, stops the program if it runs, and ends the script.
fail() {
  echo "FAIL: $*" >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until
# it succeeds; fails with "WHAT" when it has not within SECONDS.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what (waited $seconds seconds)"
    sleep 0.1
  done
}

# window_settled: the window wid is mapped, and two screenshots of it a tenth of
# a second apart are the same (its first paint is done).
window_settled() {
  xwininfo -id "$wid" 2>/dev/null | grep -q "Map State: IsViewable" || return 1
  import -window "$wid" rgb:"${TMPDIR:-/tmp}/settle-$wid-a" 2>/dev/null || return 1
  sleep 0.1
  import -window "$wid" rgb:"${TMPDIR:-/tmp}/settle-$wid-b" 2>/dev/null || return 1
  cmp -s "${TMPDIR:-/tmp}/settle-$wid-a" "${TMPDIR:-/tmp}/settle-$wid-b"
}

# find_window CAPTION: sets wid to the id of a window with exactly that caption;
# fails (returns 1) while there is none.
find_window() {
  wid=$(xdotool search --name "^${1//./\\.}\$" 2>/dev/null | head -1 || true)
  [ -n "$wid" ]
}

# wait_for_window CAPTION: waits up to 30 seconds for a window with exactly that
# caption, and for it to be shown and painted; sets wid to its id and X, Y,
# WIDTH, HEIGHT to its client area (there is no window manager to frame it).
wait_for_window() {
  local caption=$1
  wid=""
  wait_until 30 "no window captioned \"$caption\"" find_window "$caption"
  wait_until 10 "the window \"$caption\" is not shown or keeps changing" window_settled
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}

# pixels IMAGE [CONVERT-OPTION...]: the image's pixels (after the options, such
# as a crop) as "x,y #RRGGBB" lines.
pixels() {
  convert "$@" txt:- | awk 'NR > 1 { sub(":", "", $1); print $1, $3 }'
}

# close_window XCLOSE: closes the window wid with the XCLOSE helper as a window
# manager would, and fails unless the program then ends within 10 seconds with
# exit code 0.
close_window() {
  "$1" "$wid"
  program_ended() { ! kill -0 "$pid" 2>/dev/null; }
  wait_until 10 "the program is still running after its window was closed" program_ended
  local rc=0
  wait "$pid" || rc=$?
  pid=""
  [ "$rc" = 0 ] || fail "exit code $rc"
}
