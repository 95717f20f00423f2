#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillmere Explorer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${QMX_BUILD_DIR:-build}
exec "$BUILD_DIR/bin/quillmere-explorer" "$@"
