#!/usr/bin/env bash
# x_break_retry.sh COMMAND...: runs an end-to-end test once more when its run
# failed because the program's X connection broke (Qt's "The X11 connection
# broke"). That has happened about once in ten runs of the workbench test, in
# Xvfb without a window manager, right after a window was asked to close with
# WM_DELETE_WINDOW; every other failure fails at once. Each run's output is
# shown as it comes.
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
if [ "$rc" != 0 ] && grep -q "The X11 connection broke" "$log"; then
  echo "the X connection broke: the test runs once more"
  "$@"
  rc=$?
fi
exit "$rc"
