#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing vkd need.
# Quick when everything is already there: apt is only touched for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev libqt5opengl5-dev libqt5svg5-dev libqt5xmlpatterns5-dev
  qtscript5-dev qt5-image-formats-plugins qttools5-dev-tools
  libexpat1-dev libpugixml-dev zlib1g-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-liberation poppler-utils
  libsndfile1-dev libasound2-dev
  locales
  python3 unzip chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The SCORM runtime test drives the browser from node; npm comes with
# Debian's nodejs or with a nodejs that bundles it.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number-text tests also run under a decimal-comma locale.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
  echo "setup: generating fr_FR.UTF-8"
  if [ -f /etc/locale.gen ] && grep -q '^# *fr_FR.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *fr_FR.UTF-8 UTF-8/fr_FR.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'fr_FR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi

# The SCORM runtime test's browser driver and runtime, pinned by their lock
# file. Without a network the test says it is skipped.
runtime="$(cd "$(dirname "$0")/.." && pwd)/tests/scorm_runtime"
if [ ! -d "$runtime/node_modules/scorm-again" ] || [ ! -d "$runtime/node_modules/playwright-core" ]; then
  echo "setup: installing the SCORM runtime test's packages"
  (cd "$runtime" && npm ci --no-audit --no-fund --silent) || echo "setup: npm ci failed; the SCORM runtime test will be skipped"
fi
