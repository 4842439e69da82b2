#!/usr/bin/env bash
# The main job: sets up (installs what is missing, builds) and runs the
# furthest step built so far — an Oracle-dialect statement through the
# module's data layer on the embedded engine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
./build/r01 sql --db :memory: \
  "select to_char(sysdate, 'dd/mm/yyyy hh24:mi') agora, round(2.5) arredondado, nvl(null, 'vazio') texto from dual"
