#!/usr/bin/env bash
# The main job: sets up (installs what is missing, builds), then runs
# "r01 demo demo": today's demo slaughter day is generated once into demo/,
# and the report window opens on it through the module — or, without a
# display, the report of line 101 is exported to demo/r01-YYYY-MM-DD.pdf
# and its path printed. Extra arguments go to "r01 demo" (e.g. --pdf FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec ./build/r01 demo demo "$@"
