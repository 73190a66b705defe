#!/usr/bin/env bash
# Checks that every source folder includes only from itself and the folders below it, and that no
# folder below the windows includes Qt. The layers, lowest first:
#   data ← market ← (indicators, importing, demo) ← screening ← fetching ← (cli ← fetcher, ui)
# cli/ reaches the simulator in two places only: the demo-data command, and the first start without
# data, which writes the demo market.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A allowed=(
  [data]="data"
  [market]="data market"
  [indicators]="data market indicators"
  [importing]="data market importing"
  [demo]="data market demo"
  [screening]="data market indicators importing screening"
  [fetching]="data market indicators importing screening fetching"
  [cli]="data market indicators importing screening fetching cli"
  [ui]="data market indicators importing demo screening ui"
  [fetcher]="data market indicators importing screening fetching cli fetcher"
)
declare -A exceptions=([cli/demo_command.cpp]="demo" [cli/session.cpp]="demo")

failures=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line target; do
    [[ " ${allowed[$folder]} ${exceptions[$file]:-} " == *" $target "* ]] && continue
    echo "$file:$line includes from $target/, which is not below $folder/"
    failures=$((failures + 1))
  done < <(grep -rnoE '^#include "[a-z_]+/' "$folder" | sed -E 's|^([^:]+):([0-9]+):#include "([a-z_]+)/$|\1:\2:\3|')
  if [ "$folder" != ui ]; then
    while IFS= read -r hit; do
      echo "$hit: Qt below the windows"
      failures=$((failures + 1))
    done < <(grep -rnE '^#include <Q' "$folder" || true)
  fi
done
checked=$(ls -d */ | wc -l)
if [ "$failures" -gt 0 ]; then
  echo "layers: $failures includes against the direction"
  exit 1
fi
echo "layers: $checked folders include only from below"
