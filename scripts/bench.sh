#!/usr/bin/env bash
# Builds in Release and runs every benchmark. Each figure is printed beside
# its baseline measured in the same run.
#
# Runs on any machine: benchmarks that need a display get a virtual one when
# there is none, and a benchmark that fails is reported while the others
# still run (the script then exits with 1 and names the failures).
#
#   VKD_BENCH_JOBS   build jobs (default: half the cores, at most 4, so that
#                    the build leaves room for whatever else runs)
#   VKD_BENCH_BUILD  build folder (default: build-bench)
#   VKD_BENCH_ONLY   a grep -E pattern: run only the benchmarks it matches
# Arguments go to the Google Benchmark programs (for example
# --benchmark_filter=Teaching).
set -uo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh || exit 1

cores=$(nproc)
jobs=${VKD_BENCH_JOBS:-$(( cores / 2 > 4 ? 4 : (cores / 2 < 1 ? 1 : cores / 2) ))}
build=${VKD_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVKD_BUILD_TESTS=OFF -DVKD_BUILD_BENCH=ON || exit 1
nice cmake --build "$build" --parallel "$jobs" || exit 1

# Plain programs (not Google Benchmark): they take no benchmark arguments.
plain_programs=" bench_gl bench_gl_solids bench_gl_models bench_drag_step bench_view_redraw bench_app_start bench_launcher_start bench_document_open bench_skin_icons bench_idle_window bench_widgets_redraw bench_sounds bench_attributes_view bench_page_panels "
# Programs that draw into a real window through OpenGL.
display_programs=" bench_collection bench_gl bench_gl_solids bench_gl_models bench_drag_step bench_view_redraw bench_idle_window bench_rich_text bench_widgets_redraw bench_page_panels "

failed=()
for b in "$build"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  name=$(basename "$b")
  if [ -n "${VKD_BENCH_ONLY:-}" ] && ! grep -Eq "${VKD_BENCH_ONLY}" <<<"$name"; then
    continue
  fi
  echo "== $name"
  args=()
  [[ "$plain_programs" == *" $name "* ]] || args=("$@")
  if [[ "$display_programs" == *" $name "* ]]; then
    # Frames of the OpenGL view with Mesa's software renderer (its thread
    # count is printed with the figures); on a virtual display when there
    # is no display.
    if [ -n "${DISPLAY:-}" ]; then
      LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb "$b" "${args[@]}"
    else
      LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$b" "${args[@]}"
    fi
  else
    "$b" "${args[@]}"
  fi
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "!! $name failed (exit $status)"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed benchmarks: ${failed[*]}"
  exit 1
fi
echo "all benchmarks ran"
