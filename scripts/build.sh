#!/usr/bin/env bash
# Configures (once) and builds Quillmere Explorer into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QMX_BUILD_DIR:-build}
JOBS=${QMX_JOBS:-$(nproc)}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" --parallel "$JOBS"
