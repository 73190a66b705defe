#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh $(cat scripts/packages.txt)

cmake --preset dev
cmake --build --preset dev
ctest --preset dev
