-- Head count per slaughter destination, summed from the scratch rows the run
-- writes under key 4 (one per report row: destination code, total head).
-- A destination without priority takes 99, as in the report rows.
select nvl(DA.PRIORIDADE, 99) PRIORIDADE,
       DA.SIGLA,
       DA.DESCRICAO,
       sum(CL.NUMERO) QTDE
  from NORVA_PEC.DESTINO_ABATE DA
  join NORVA.CLAUSULA_IN CL on CL.CARACTER = DA.SIGLA
 where CL.CHAVE = 4
 group by DA.PRIORIDADE, DA.SIGLA, DA.DESCRICAO
 order by nvl(DA.PRIORIDADE, 99)
