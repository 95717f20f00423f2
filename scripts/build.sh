#!/usr/bin/env bash
# Configures (once) and builds Quillmere Explorer into build/. With target
# names as arguments, builds only those (and what they need).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QMX_BUILD_DIR:-build}
JOBS=${QMX_JOBS:-$(nproc)}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" --parallel "$JOBS" "${targets[@]}"
