#!/usr/bin/env bash
# Installs, from Debian 12's archive, everything that building, testing and running
# Quillmere Explorer needs. Safe to run again: packages already present are skipped.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # the linker that links fastest (the build falls back to lld or ld)
  mold
  # Qt 5
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5opengl5-dev
  # TIFF and the other image formats that Save Image writes
  qt5-image-formats-plugins
  # map canvas and plots
  libvtk9-dev libvtk9-qt-dev mpi-default-dev libqwt-qt5-dev libqcustomplot-dev
  # geodata and projections
  libgdal-dev gdal-bin libproj-dev proj-bin proj-data libgeotranz3-dev geotranz
  # storage, compression, archives
  libsqlite3-dev sqlite3 zlib1g-dev libpng-dev libdeflate-dev libisal-dev libquazip1-qt5-dev
  # data-service SOAP runtime and code generator
  gsoap libgsoap-dev libssl-dev
  # spreadsheets
  libxlsxwriter-dev
  libminizip-dev
  # the local data service's PDF reports, and the reader the tests check them with
  libcairo2-dev poppler-utils
  # the fixed face of drawn diagrams where Arial is missing (and of the runtime files)
  fonts-dejavu-core
  # xdg-open, through which help documents, licence texts and reports open in the desktop's viewer
  xdg-utils
  # tests and benchmarks
  libbenchmark-dev xvfb xauth libgl1-mesa-dri python3 python3-openpyxl python3-xlrd
  # xwininfo, with which scripts/ci-timing.sh sees the sign-in window show
  x11-utils
  # GeographicLib's GeodSolve and Planimeter, the reference for the geodesy tests
  geographiclib-tools
  # a third, independent reader of the workbooks the program writes
  libreoffice-calc-nogui
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
