#!/usr/bin/env bash
# The main job: sets up (installs what is missing, builds) and runs the
# furthest step built so far — the report's rows and legends for today's
# demo slaughter day (generated once into demo/), through a module session.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mkdir -p demo
today=$(date +%F)
db="demo/r01-demo-$today.db"
[ -f "$db" ] || ./build/r01 demo-db "$db" --date "$today"
echo "== Report rows: line 101, $today"
./build/r01 rows --db "$db" --company 1 --line 101 --date "$today"
echo "== Habilitações"
./build/r01 legend --db "$db" --company 1 --line 101 --date "$today" --kind habilitacoes
echo "== Motivos de Desclassificação"
./build/r01 legend --db "$db" --company 1 --line 101 --date "$today" --kind motivos
