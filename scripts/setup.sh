#!/usr/bin/env bash
# Shared set-up of ./play and ./test: install what is missing, then configure and build into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake pkg-config sqlite3 libsqlite3-dev libsodium-dev nlohmann-json3-dev rapidjson-dev
          libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
          fonts-dejavu-core)
# ./test also drives the real window under a virtual X display.
if [ -n "${RIGMERGE_TEST_PACKAGES:-}" ]; then
  read -r -a extra <<< "$RIGMERGE_TEST_PACKAGES"
  PACKAGES+=("${extra[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

BUILD_TYPE="${RIGMERGE_BUILD_TYPE:-Release}"
# Another folder and fewer build jobs on a shared machine: RIGMERGE_BUILD_DIR, RIGMERGE_JOBS.
BUILD_DIR="${RIGMERGE_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${RIGMERGE_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j"${RIGMERGE_JOBS:-$(nproc)}"
