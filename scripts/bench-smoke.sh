#!/usr/bin/env bash
# Runs every benchmark program once at a small size (QMX_BENCH_SMOKE=1) and
# fails when one fails: a benchmark that reports an error or cannot run its
# subject ends its program with a failure. Widget and VTK benchmarks need a
# display: scripts/test.sh runs this under its Xvfb server.
set -uo pipefail
cd "$(dirname "$0")/.."
BIN_DIR=${1:-${QMX_BUILD_DIR:-build}/bin}
shopt -s nullglob
programs=("$BIN_DIR"/bench_*)
if [ ${#programs[@]} -eq 0 ]; then
  echo "no benchmark programs in $BIN_DIR" >&2
  exit 1
fi
# The service's demo that the benchmarks copy, as the tests' fixture writes
# it (kept when it is already there for this service and time zone).
if [ -x "$BIN_DIR/qmx_write_demo_template" ] && ! "$BIN_DIR/qmx_write_demo_template"; then
  echo "the local data service's demo could not be written" >&2
  exit 1
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# As many programs at once as there are cores (QMX_BENCH_JOBS): a smoke run
# only shows that each runs its subject; it measures nothing.
JOBS=${QMX_BENCH_JOBS:-$(nproc)}
start=$(date +%s)

# Runs one program; its verdict and time go to its own files.
run_one() {
  local program=$1 name began rc
  name=$(basename "$program")
  began=$(date +%s)
  QMX_BENCH_SMOKE=1 timeout 300 "$program" >"$logs/$name.log" 2>&1
  rc=$?
  echo "$rc $(( $(date +%s) - began ))" >"$logs/$name.result"
}

running=0
for program in "${programs[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_one "$program" &
  running=$((running + 1))
done
wait

failed=()
for program in "${programs[@]}"; do
  name=$(basename "$program")
  read -r rc seconds <"$logs/$name.result" 2>/dev/null || { rc=1; seconds=0; }
  if [ "$rc" = 0 ]; then
    echo "benchmark $name: passed in $seconds s"
  else
    echo "benchmark $name: FAILED after $seconds s"
    cat "$logs/$name.log"
    failed+=("$name")
  fi
done
echo "benchmark smoke run took $(( $(date +%s) - start )) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed benchmarks: ${failed[*]}" >&2
  exit 1
fi
