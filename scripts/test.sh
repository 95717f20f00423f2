#!/usr/bin/env bash
# Installs what is missing, builds, runs every test under one Xvfb display,
# then every benchmark program once at a small size (scripts/bench-smoke.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QMX_BUILD_DIR:-build}
start=$(date +%s)
bash scripts/install-deps.sh
bash scripts/build.sh
built=$(date +%s)
echo "build took $((built - start)) s"

# One more test than there are cores: many wait on their service or a
# timer part of the time.
JOBS=${QMX_TEST_JOBS:-$(( $(nproc) + 1 ))}
set +e
# One X server for the whole run, so widget and VTK tests render (Mesa llvmpipe).
# The tests run in the zone the environment has; a test that needs another
# sets it itself.
# llvmpipe rasterises on the calling thread (LP_NUM_THREADS=0): with a test
# program on every core, its own worker threads only add hand-offs (a third
# more processor time for the map journeys), not speed.
xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX +render -noreset" \
  env LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="${LP_NUM_THREADS:-0}" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" --timeout 300
rc=$?
done_at=$(date +%s)
echo "tests took $((done_at - built)) s"

# The smoke run checks that every benchmark runs and finds its subject; its
# figures are not kept, so it rasterises as the tests do.
xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX +render -noreset" \
  env LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="${LP_NUM_THREADS:-0}" \
  bash scripts/bench-smoke.sh "$BUILD_DIR/bin"
bench_rc=$?
set -e
if [ $rc -eq 0 ]; then
  rc=$bench_rc
fi
exit $rc
