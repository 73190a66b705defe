#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it. Without a `driver` file a demo market is
# generated into ./demo-data/ first and `driver` is pointed at it. With a display the desktop program
# opens; without one the headless twin runs a search on the last day and prints the result list.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh $(cat scripts/packages.txt)

cmake --preset release >/dev/null
cmake --build --preset release --target kestrova-cli kestrova

cli=build/release/bin/kestrova-cli
if [ ! -f driver ]; then
  echo "No driver file: generating the demo market into ./demo-data/"
  "$cli" demo-data demo-data
  printf '"%s/demo-data/"\r\n' "$PWD" > driver
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/bin/kestrova
fi
"$cli" screen --slot 300
