#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test: the suite as built for
# development, the Debian package with its unpacked programs, the suite again under the address and
# undefined-behaviour sanitizers, and every fuzz target for a short while; and shows that every output of the
# commands and the windows is as recorded.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh $(cat scripts/packages.txt)
scripts/check-layers.sh

cmake --preset dev
cmake --build --preset dev
ctest --preset dev
scripts/same-outputs.sh build/dev

scripts/package-test.sh

cmake --preset asan
cmake --build --preset asan
ctest --preset asan

fuzz_targets=(text_items price_file name_records result_list answer service_page quote_csv name_csv)
mkdir -p build/fuzz
for target in "${fuzz_targets[@]}"; do
  log=build/fuzz/$target.log
  if ! fuzz/run.sh "$target" 20 >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $target failed; its input is in build/fuzz/artifacts/" >&2
    exit 1
  fi
  echo "fuzz $target: $(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}') inputs, no failure"
done
echo "fuzz: ${#fuzz_targets[@]} passed, 0 failed"
