#!/usr/bin/env bash
# Sets up (installs what is missing, builds) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
ctest --test-dir build --output-on-failure --timeout 300 -j"$(nproc)"
