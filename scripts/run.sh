#!/usr/bin/env bash
# Installs what is missing, builds the program and the local data service,
# starts the service (writing the demo databases on first run) and then
# Quillmere Explorer; the service stops when the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh quillmere-explorer quillmere-dataservice
BUILD_DIR=${QMX_BUILD_DIR:-build}

DATA_DIR=${QMX_DATASERVICE_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/quillmere-dataservice}
DB="$DATA_DIR/demo.db"
# Written once the demo is complete: a first run cut short leaves a database
# without it, and the next run writes the demo again.
READY="$DATA_DIR/demo.complete"
LISTEN=${QMX_DATASERVICE_LISTEN:-127.0.0.1:8580}
START_TIMEOUT=${QMX_DATASERVICE_START_TIMEOUT:-120}
LOG="$DATA_DIR/service.log"
mkdir -p "$DATA_DIR"
[ -f "$LOG" ] && mv -f "$LOG" "$LOG.1"

SERVICE_ARGS=(--db "$DB" --listen "$LISTEN")
fresh=0
if [ ! -f "$DB" ] || [ ! -f "$READY" ]; then
  rm -f "$READY"
  SERVICE_ARGS+=(--init-demo)
  fresh=1
  echo "Writing the demo databases to $DATA_DIR ..."
fi
"$BUILD_DIR/bin/quillmere-dataservice" "${SERVICE_ARGS[@]}" >"$LOG" 2>&1 &
SERVICE_PID=$!
trap 'kill "$SERVICE_PID" 2>/dev/null || true; wait "$SERVICE_PID" 2>/dev/null || true' EXIT

# The service says "listening on HOST:PORT" once it serves (after the demo is
# written); a port merely open could be somebody else's.
deadline=$(( $(date +%s) + START_TIMEOUT ))
until grep -q "listening on $LISTEN" "$LOG" 2>/dev/null; do
  if ! kill -0 "$SERVICE_PID" 2>/dev/null; then
    echo "The local data service did not start:" >&2
    tail -n 20 "$LOG" >&2
    exit 1
  fi
  if [ "$(date +%s)" -ge "$deadline" ]; then
    echo "The local data service did not say it is listening on $LISTEN within $START_TIMEOUT s" \
         "(set QMX_DATASERVICE_START_TIMEOUT to wait longer); see $LOG" >&2
    exit 1
  fi
  sleep 0.2
done
if [ "$fresh" = 1 ]; then
  touch "$READY"
fi

status=0
"$BUILD_DIR/bin/quillmere-explorer" "$@" || status=$?
exit "$status"
