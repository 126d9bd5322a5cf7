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

# Every program runs with a display, a virtual one when there is none:
# those that draw into a real window through OpenGL (with Mesa's software
# renderer, whose thread count they print with their figures) need one, and
# the others do not look for it. Only Google Benchmark programs take the
# arguments; the others are plain programs.
failed=()
for b in "$build"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  name=$(basename "$b")
  if [ -n "${VKD_BENCH_ONLY:-}" ] && ! grep -Eq "${VKD_BENCH_ONLY}" <<<"$name"; then
    continue
  fi
  echo "== $name"
  args=()
  if readelf -d "$b" 2>/dev/null | grep -q 'libbenchmark'; then
    args=("$@")
  fi
  if [ -n "${DISPLAY:-}" ]; then
    LIBGL_ALWAYS_SOFTWARE=1 "$b" "${args[@]}"
  else
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$b" "${args[@]}"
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
