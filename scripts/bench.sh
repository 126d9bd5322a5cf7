#!/usr/bin/env bash
# Builds in Release and runs every benchmark. Each figure is printed beside
# its baseline measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVKD_BUILD_TESTS=OFF -DVKD_BUILD_BENCH=ON
cmake --build "$build" --parallel "$(nproc)"

for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  case "$(basename "$b")" in bench_gl|bench_drag_step|bench_view_redraw) display=1 ;; *) display=0 ;; esac
  if [ "$display" = 1 ]; then
    # Frames of the OpenGL view, on a virtual display with Mesa's software
    # renderer (its thread count is printed with the figures).
    LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$b"
  else
    "$b" "$@"
  fi
done
