#!/usr/bin/env bash
# Installs what is missing, builds vkd in Release and starts it in a real
# window on its default document. Arguments go to vkd: documents,
# "?mode=player|translator|editor|creator", "?trace".
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVKD_BUILD_TESTS=OFF
cmake --build "$build" --target vkd --parallel "$(nproc)"

program="$build/app/vkd"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display; starting vkd on a virtual one (xvfb-run)"
  # The virtual display has no graphics hardware: Mesa draws the OpenGL view.
  export LIBGL_ALWAYS_SOFTWARE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
fi
exec "$program" "$@"
