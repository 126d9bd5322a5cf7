#!/usr/bin/env bash
# Installs what is missing, builds vkd and its launcher in Release and
# starts vkd in a real window on its default document. Arguments go to vkd:
# documents, "?mode=player|translator|editor|creator", "?trace".
# "--launcher" first starts vkd through the launcher, as an installation
# does; the launcher's own options ("-l <locale>", "-s") may follow it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVKD_BUILD_TESTS=OFF
cmake --build "$build" --target vkd launcher --parallel "$(nproc)"

program="$build/app/vkd"
if [ "${1:-}" = "--launcher" ]; then
  shift
  # The launcher starts vkd detached and ends at once; a virtual display
  # must last as long as vkd, so the command then waits for vkd to end.
  export VKD_RUN_PROGRAM="$(realpath "$program")"
  command=(bash -c '"$0" "$@" || exit
                    sleep 2
                    while pgrep -f "^$VKD_RUN_PROGRAM [?]launcher=" >/dev/null; do sleep 1; done' \
           "$(realpath "$build/app/launcher")" "$@")
else
  command=("$program" "$@")
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display; starting vkd on a virtual one (xvfb-run)"
  # The virtual display has no graphics hardware: Mesa draws the OpenGL view.
  export LIBGL_ALWAYS_SOFTWARE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "${command[@]}"
fi
exec "${command[@]}"
