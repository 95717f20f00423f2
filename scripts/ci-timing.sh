#!/usr/bin/env bash
# Measures what CI and a new user wait for, on two pinned cores (taskset -c 0,1),
# each on a fresh clone of this checkout's HEAD (commit first) in a temporary folder:
#   empty  `bash .ci/run` (build, tests, benchmark smoke run) with no compiler
#          cache (CCACHE_DISABLE=1)
#   warm   the same with the compiler cache an earlier build of another clone
#          filled: the cache as it is (CCACHE_DIR or ccache's default), after
#          building one more clone into it first when QMX_TIMING_PRIME=1
#   run    `bash scripts/run.sh` with no compiler cache, a new HOME and a new
#          demo folder, until the program's sign-in window (its title ends in
#          "Login") shows
#   run-warm  the same with the compiler cache as it is (not run by default)
# Prints one line per figure. The installs must be done (scripts/install-deps.sh).
#   scripts/ci-timing.sh [empty] [warm] [run] [run-warm]  (the first three when none is named)
# The sign-in window is looked for on the X display with xwininfo (x11-utils).
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
figures=("$@")
[ ${#figures[@]} -eq 0 ] && figures=(empty warm run)
CORES=${QMX_TIMING_CORES:-0,1}
RUN_TIMEOUT=${QMX_TIMING_RUN_TIMEOUT:-3600}

work=$(mktemp -d "${TMPDIR:-/tmp}/qmx-ci-timing-XXXXXX")
# mktemp makes the folder for its owner alone; the tests that rerun themselves
# as an unprivileged user must reach the clone's programs and libraries.
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

fresh_clone() {
  git clone -q --no-hardlinks "$source_dir" "$work/$1" && echo "$work/$1"
}

# Seconds the command takes in the clone, on the pinned cores; the log stays
# in the temporary folder until the script ends.
timed() {
  local clone=$1 log=$2
  shift 2
  local began ended rc
  began=$(date +%s)
  (cd "$clone" && taskset -c "$CORES" "$@") >"$log" 2>&1
  rc=$?
  ended=$(date +%s)
  echo "$((ended - began)) $rc"
}

# What failed, from a run's log: CTest's list of failed tests, the failed
# benchmarks, then the log's end.
failure_summary() {
  sed -n '/The following tests FAILED/,/Errors while running CTest/p' "$1"
  grep -E '^(benchmark .*: FAILED|failed benchmarks:)' "$1"
  tail -n 30 "$1"
}

minutes() {
  printf '%d min %02d s' $(($1 / 60)) $(($1 % 60))
}

for figure in "${figures[@]}"; do
  case "$figure" in
  empty)
    clone=$(fresh_clone empty) || exit 1
    read -r seconds rc < <(CCACHE_DISABLE=1 timed "$clone" "$work/empty.log" bash .ci/run)
    echo "empty cache, two cores: .ci/run $( [ "$rc" = 0 ] && echo passed || echo "FAILED (exit $rc)") in $(minutes "$seconds")"
    [ "$rc" = 0 ] || failure_summary "$work/empty.log"
    ;;
  warm)
    if [ "${QMX_TIMING_PRIME:-0}" = 1 ]; then
      prime=$(fresh_clone prime) || exit 1
      (cd "$prime" && bash scripts/build.sh) >"$work/prime.log" 2>&1 || { echo "the priming build failed" >&2; tail -n 20 "$work/prime.log" >&2; exit 1; }
    fi
    clone=$(fresh_clone warm) || exit 1
    read -r seconds rc < <(timed "$clone" "$work/warm.log" bash .ci/run)
    echo "warm cache, two cores: .ci/run $( [ "$rc" = 0 ] && echo passed || echo "FAILED (exit $rc)") in $(minutes "$seconds")"
    [ "$rc" = 0 ] || failure_summary "$work/warm.log"
    ;;
  run | run-warm)
    if [ "$figure" = run ]; then cache=(CCACHE_DISABLE=1); label="empty cache"; else cache=(); label="warm cache"; fi
    command -v xwininfo >/dev/null || { echo "run: needs xwininfo (Debian package x11-utils)" >&2; exit 1; }
    clone=$(fresh_clone "$figure") || exit 1
    rm -rf "$work/run-home" "$work/run-data"
    mkdir -p "$work/run-home"
    # scripts/run.sh and the program in a session of their own under one X
    # server; the figure is taken when the sign-in window is mapped.
    seconds=$(env "${cache[@]}" HOME="$work/run-home" QMX_DATASERVICE_DIR="$work/run-data" \
      xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX +render -noreset" \
      env LIBGL_ALWAYS_SOFTWARE=1 bash -c '
        clone=$1 cores=$2 limit=$3 log=$4
        began=$(date +%s)
        (cd "$clone" && exec setsid taskset -c "$cores" bash scripts/run.sh) >"$log" 2>&1 &
        runner=$!
        seconds=-1
        while kill -0 "$runner" 2>/dev/null; do
          if xwininfo -root -tree 2>/dev/null | grep -q "Login\": ("; then
            seconds=$(( $(date +%s) - began ))
            break
          fi
          [ $(( $(date +%s) - began )) -ge "$limit" ] && break
          sleep 1
        done
        kill -TERM -- "-$runner" 2>/dev/null
        wait "$runner" 2>/dev/null
        echo "$seconds"' _ "$clone" "$CORES" "$RUN_TIMEOUT" "$work/run.log")
    if [ "${seconds:--1}" -ge 0 ] 2>/dev/null; then
      echo "run.sh to the sign-in window, $label, two cores: $(minutes "$seconds")"
    else
      echo "run.sh to the sign-in window: FAILED (no sign-in window); the end of its log:"
      tail -n 20 "$work/run.log"
    fi
    ;;
  *)
    echo "unknown figure $figure (empty, warm, run or run-warm)" >&2
    exit 2
    ;;
  esac
done
