#!/usr/bin/env bash
# Runs one benchmark program of two Release trees in alternation (before,
# after, before, after, ...), so that both halves see the same machine in
# the same run; the figures of each round are printed under its label.
#
#   scripts/bench_compare.sh BEFORE_BUILD AFTER_BUILD ROUNDS PROGRAM [ARGS...]
#
# BEFORE_BUILD and AFTER_BUILD are build folders made as scripts/bench.sh
# makes its own (for example one of another revision's checkout); PROGRAM is
# a name under their bench/ folder. Programs that draw get a virtual display
# when there is none.
set -uo pipefail
if [ $# -lt 4 ]; then
  echo "usage: $0 BEFORE_BUILD AFTER_BUILD ROUNDS PROGRAM [ARGS...]" >&2
  exit 2
fi
before=$1 after=$2 rounds=$3 program=$4
shift 4
display_programs=" bench_gl bench_drag_step bench_view_redraw bench_idle_window "

run() {
  local binary=$1/bench/$program
  shift
  if [[ "$display_programs" == *" $program "* ]] && [ -z "${DISPLAY:-}" ]; then
    LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$binary" "$@"
  elif [[ "$display_programs" == *" $program "* ]]; then
    LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb "$binary" "$@"
  else
    "$binary" "$@"
  fi
}

status=0
for round in $(seq 1 "$rounds"); do
  for side in before after; do
    dir=$before
    [ "$side" = after ] && dir=$after
    echo "== $program round $round: $side"
    run "$dir" "$@" || { echo "!! $program ($side) failed"; status=1; }
  done
done
exit $status
