#!/usr/bin/env bash
# Runs a command on a private virtual X display. Xvfb chooses a free display
# number itself and reports it once it accepts connections, so any number of
# these may start side by side without racing for a display.
set -u
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$ready" 2>/dev/null &
server=$!
for _ in $(seq 1 200); do
  [ -s "$ready" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
display=$(head -n 1 "$ready")
rm -f "$ready"
if [ -z "$display" ]; then
  echo "with_display: Xvfb did not start" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
export DISPLAY=":$display"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
