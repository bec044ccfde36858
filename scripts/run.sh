#!/usr/bin/env bash
# Sets up, builds and starts the saver (or passes other switches: scripts/run.sh /c).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DSORAZUMI_TESTS=OFF -DSORAZUMI_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec build/sorazumi "${@:-/s}"
