#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing, then configures and builds.
# Sourced by start.sh and test.sh; BUILD_DIR names the build folder (default: build), BUILD_TARGET
# the one target to build (default: everything), CMAKE_BUILD_TYPE the build type (default:
# RelWithDebInfo), and MORVEL_SANITIZE=1 asks for a build under AddressSanitizer and
# UndefinedBehaviorSanitizer (without the benchmarks). CI (CI=true) treats warnings as errors.
set -euo pipefail

ROOT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT_DIR/build}"

PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
          qt6-svg-dev libqt6svg6 libsqlite3-dev sqlite3 nlohmann-json3-dev uuid-dev libgtest-dev
          googletest libbenchmark-dev xvfb xauth fonts-dejavu-core desktop-file-utils)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Every switch is passed each time, so a build folder never keeps one from an earlier run.
cmake_args=(-DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" -DMORVEL_WERROR=OFF -DMORVEL_SANITIZE=OFF
            -DMORVEL_BUILD_BENCH=ON)
if [ "${CI:-}" = true ]; then cmake_args+=(-DMORVEL_WERROR=ON); fi
if [ -n "${MORVEL_SANITIZE:-}" ]; then cmake_args+=(-DMORVEL_SANITIZE=ON -DMORVEL_BUILD_BENCH=OFF); fi
cmake -S "$ROOT_DIR" -B "$BUILD_DIR" "${cmake_args[@]}" >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
