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
# As many programs at a time as there are cores: most of a smoke run is a
# program starting, its service starting and the first frame, not the timed
# loop, and no program shares a port or a folder with another.
JOBS=${QMX_BENCH_JOBS:-$(nproc)}
start=$(date +%s)
failed=()
declare -A running=()

# Waits for one running program and reports it.
reap() {
  local pid name rc
  wait -n -p pid "${!running[@]}"
  rc=$?
  name=${running[$pid]}
  unset "running[$pid]"
  local took=$(( $(date +%s) - $(cat "$logs/$name.began") ))
  if [ $rc -eq 0 ]; then
    echo "benchmark $name: passed in $took s"
  else
    echo "benchmark $name: FAILED after $took s"
    cat "$logs/$name.log"
    failed+=("$name")
  fi
}

for program in "${programs[@]}"; do
  while [ ${#running[@]} -ge "$JOBS" ]; do
    reap
  done
  name=$(basename "$program")
  date +%s >"$logs/$name.began"
  QMX_BENCH_SMOKE=1 timeout 300 "$program" >"$logs/$name.log" 2>&1 &
  running[$!]=$name
done
while [ ${#running[@]} -gt 0 ]; do
  reap
done
echo "benchmark smoke run took $(( $(date +%s) - start )) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed benchmarks: ${failed[*]}" >&2
  exit 1
fi
