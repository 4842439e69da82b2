#!/usr/bin/env bash
# The main job: sets up what the demo needs (installs the missing packages,
# builds r01 and libr01 only; scripts/test.sh builds the rest), then runs
# "r01 demo demo": today's demo slaughter day is generated once into demo/,
# and the report window opens on it through the module — or, without a
# display, the report of line 101 is exported to demo/r01-YYYY-MM-DD.pdf
# and its path printed. Extra arguments go to "r01 demo" (e.g. --pdf FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --demo
exec ./build/r01 demo demo "$@"
