#!/usr/bin/env bash
# Installs what is missing, builds, starts the local data service (with the
# demo databases on first run) and then Quillmere Explorer; the service stops
# when the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${QMX_BUILD_DIR:-build}

DATA_DIR=${QMX_DATASERVICE_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/quillmere-dataservice}
DB="$DATA_DIR/demo.db"
LISTEN=${QMX_DATASERVICE_LISTEN:-127.0.0.1:8580}
HOST=${LISTEN%:*}
PORT=${LISTEN##*:}
mkdir -p "$DATA_DIR"
SERVICE_ARGS=(--db "$DB" --listen "$LISTEN")
if [ ! -f "$DB" ]; then
  SERVICE_ARGS+=(--init-demo)
fi
"$BUILD_DIR/bin/quillmere-dataservice" "${SERVICE_ARGS[@]}" >>"$DATA_DIR/service.log" 2>&1 &
SERVICE_PID=$!
trap 'kill "$SERVICE_PID" 2>/dev/null || true; wait "$SERVICE_PID" 2>/dev/null || true' EXIT

for _ in $(seq 1 150); do
  if ! kill -0 "$SERVICE_PID" 2>/dev/null; then
    echo "The local data service did not start; see $DATA_DIR/service.log" >&2
    exit 1
  fi
  if (exec 3<>"/dev/tcp/$HOST/$PORT") 2>/dev/null; then
    break
  fi
  sleep 0.2
done

status=0
"$BUILD_DIR/bin/quillmere-explorer" "$@" || status=$?
exit "$status"
