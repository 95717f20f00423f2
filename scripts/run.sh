#!/usr/bin/env bash
# Installs what is missing, builds the program, the local data service and
# the stand-in of the public web services, starts both (the service writing
# the demo databases on first run) and then Quillmere Explorer; both stop
# when the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh quillmere-explorer quillmere-dataservice quillmere-webstandin
BUILD_DIR=${QMX_BUILD_DIR:-build}

DATA_DIR=${QMX_DATASERVICE_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/quillmere-dataservice}
DB="$DATA_DIR/demo.db"
# Written once the demo is complete: a first run cut short leaves a database
# without it, and the next run writes the demo again.
READY="$DATA_DIR/demo.complete"
LISTEN=${QMX_DATASERVICE_LISTEN:-127.0.0.1:8580}
START_TIMEOUT=${QMX_DATASERVICE_START_TIMEOUT:-120}
LOG="$DATA_DIR/service.log"
# The web services' stand-in (tile servers, the geocoder, the NWIS water
# services and the Water Quality Portal); the demo's base maps and its
# geocoding account point at it, and so do the program's NWIS and Portal
# addresses for this run.
WEB_LISTEN=${QMX_WEBSTANDIN_LISTEN:-127.0.0.1:8590}
WEB_LOG="$DATA_DIR/webstandin.log"
mkdir -p "$DATA_DIR"
[ -f "$LOG" ] && mv -f "$LOG" "$LOG.1"
[ -f "$WEB_LOG" ] && mv -f "$WEB_LOG" "$WEB_LOG.1"

SERVICE_ARGS=(--db "$DB" --listen "$LISTEN")
fresh=0
if [ ! -f "$DB" ] || [ ! -f "$READY" ]; then
  rm -f "$READY"
  SERVICE_ARGS+=(--init-demo --tile-server "http://$WEB_LISTEN")
  fresh=1
  echo "Writing the demo databases to $DATA_DIR ..."
fi
"$BUILD_DIR/bin/quillmere-webstandin" --listen "$WEB_LISTEN" >"$WEB_LOG" 2>&1 &
WEB_PID=$!
SERVICE_PID=
stop_all() {
  for pid in $SERVICE_PID $WEB_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_all EXIT
# The service's geocoding account names the stand-in's geocoder (plain HTTP
# on the loopback address), so the demo looks addresses up without a public
# service.
QMX_DATASERVICE_GEOCODING_HOST=${QMX_DATASERVICE_GEOCODING_HOST:-http://$WEB_LISTEN} \
QMX_DATASERVICE_GEOCODING_KEY=${QMX_DATASERVICE_GEOCODING_KEY:-quillmere-demo} \
  "$BUILD_DIR/bin/quillmere-dataservice" "${SERVICE_ARGS[@]}" >"$LOG" 2>&1 &
SERVICE_PID=$!

# Each says "listening on HOST:PORT" once it serves (the service after the
# demo is written); a port merely open could be somebody else's.
wait_listening() { # name pid log address
  local deadline=$(( $(date +%s) + START_TIMEOUT ))
  until grep -q "listening on $4" "$3" 2>/dev/null; do
    if ! kill -0 "$2" 2>/dev/null; then
      echo "The $1 did not start:" >&2
      tail -n 20 "$3" >&2
      exit 1
    fi
    if [ "$(date +%s)" -ge "$deadline" ]; then
      echo "The $1 did not say it is listening on $4 within $START_TIMEOUT s" \
           "(set QMX_DATASERVICE_START_TIMEOUT to wait longer); see $3" >&2
      exit 1
    fi
    sleep 0.2
  done
}
wait_listening "local web stand-in" "$WEB_PID" "$WEB_LOG" "$WEB_LISTEN"
wait_listening "local data service" "$SERVICE_PID" "$LOG" "$LISTEN"
if [ "$fresh" = 1 ]; then
  touch "$READY"
fi

status=0
# The program asks the service this run started, wherever it listens.
QMX_SETTING_Service_Endpoint=${QMX_SETTING_Service_Endpoint:-http://$LISTEN/quillservices/dataservice2.asmx} \
QMX_SETTING_NWIS_WaterServicesAddress=${QMX_SETTING_NWIS_WaterServicesAddress:-http://$WEB_LISTEN} \
QMX_SETTING_WQP_Address=${QMX_SETTING_WQP_Address:-http://$WEB_LISTEN} \
  "$BUILD_DIR/bin/quillmere-explorer" "$@" || status=$?
exit "$status"
