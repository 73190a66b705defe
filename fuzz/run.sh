#!/usr/bin/env bash
# Builds the fuzz targets and runs one of them for SECONDS seconds on its seed corpus and on the
# corpus that earlier runs kept. A crash leaves its input in build/fuzz/artifacts/.
# Usage: fuzz/run.sh TARGET SECONDS
#   (targets: text_items price_file name_records result_list answer service_page quote_csv name_csv)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: fuzz/run.sh TARGET SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
build=build/fuzz

if [ ! -f "$build/build.ninja" ]; then cmake --preset fuzz >/dev/null; fi
cmake --build --preset fuzz --target "fuzz_$target" fuzz_seeds >/dev/null

seeds=$build/seeds/$target
corpus=$build/corpus/$target
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$build/artifacts"
"$build/fuzz/fuzz_seeds" "$target" "$seeds"

# A price file is 300 records of 26 bytes: let inputs grow a little beyond that.
max_len=4096
if [ "$target" = price_file ]; then max_len=8192; fi
# A sound name file is 1000 records of 20 bytes.
if [ "$target" = name_records ]; then max_len=20480; fi

# The targets write their files into a scratch directory: in memory when the machine allows.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" "$corpus" "$seeds"
