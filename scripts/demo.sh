#!/usr/bin/env bash
# The main job: sets up (installs what is missing, builds) and runs the
# furthest step built so far — a demo slaughter day in the stand-in host
# database, queried through a module session (role, language, company).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mkdir -p demo
db=demo/r01-demo.db
[ -f "$db" ] || ./build/r01 demo-db "$db"
./build/r01 sql --db "$db" --company 1 "
select li.ID_LINHA_PRODUCAO linha, li.DESCRICAO, to_char(l.DATA, 'dd/mm/yyyy') abate,
       count(distinct l.ID_LOTE_ABATE) lotes,
       sum(nvl(lc.QUANTIDADE, 0) + nvl(lc.QUANTIDADE_REJEITADO, 0) + nvl(lc.QUANTIDADE_EMERGENCIA, 0)
           + nvl(lc.QUANTIDADE_MORTO, 0)) cabecas
  from NORVA_PEC.LOTE_ABATE l
  join NORVA_PEC.ORDEM_COMPRA_GADO o on o.ID_ORDEM_COMPRA_GADO = l.ID_ORDEM_COMPRA_GADO
  join NORVA_PCP.LINHA_PRODUCAO li on li.ID_LINHA_PRODUCAO = o.ID_LINHA_PRODUCAO
  join NORVA_PEC.LOTE_ABATE_CURRAL lc on lc.ID_LOTE_ABATE = l.ID_LOTE_ABATE and lc.SITUACAO = 'C'
 group by li.ID_LINHA_PRODUCAO, li.DESCRICAO, l.DATA
 order by l.DATA, li.ID_LINHA_PRODUCAO"
