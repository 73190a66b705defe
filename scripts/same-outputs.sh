#!/usr/bin/env bash
# Shows that every output is as recorded: what each command prints and each file it writes on the
# demo market and on a seven-year history (tests/outputs/write_outputs), and the window screenshots
# at ratio 1 and 2. Each output's digest is compared with tests/outputs/outputs.sha256; a directory's
# digest covers the names and contents of all its files.
#   scripts/same-outputs.sh BUILD_DIR            compare
#   scripts/same-outputs.sh BUILD_DIR --record   write the digests anew
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "$1")
manifest=$PWD/tests/outputs/outputs.sha256
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/tests/outputs/write_outputs" "$work" >/dev/null
if [ -x "$build/tests/ui/ui_screenshots" ]; then
  QT_QPA_PLATFORM=offscreen "$build/tests/ui/ui_screenshots" "$work/out/screens-1" >/dev/null 2>&1
  QT_QPA_PLATFORM=offscreen "$build/tests/ui/ui_screenshots" --ratio 2 "$work/out/screens-2" >/dev/null 2>&1
fi

digest() {
  if [ -d "$1" ]; then
    (cd "$1" && find . -type f | LC_ALL=C sort | xargs -d '\n' sha256sum) | sha256sum | cut -d' ' -f1
  else
    sha256sum "$1" | cut -d' ' -f1
  fi
}

digests=$work/digests
for entry in "$work"/out/*; do
  echo "$(digest "$entry")  $(basename "$entry")"
done >"$digests"

if [ "${2:-}" = "--record" ]; then
  cp "$digests" "$manifest"
  echo "same-outputs: recorded $(wc -l <"$manifest") digests"
  exit 0
fi
if ! diff -u "$manifest" "$digests"; then
  echo "same-outputs: the outputs above differ from the recorded ones" >&2
  echo "same-outputs: 0 passed, 1 failed"
  exit 1
fi
echo "same-outputs: $(wc -l <"$manifest") outputs as recorded"
