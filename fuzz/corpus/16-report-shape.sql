select /* R01 */ li.ID_LINHA_PRODUCAO, case when li.CODIGO_EMPRESA = NORVA.PKG_NORVA.GET_EMPRESA then 1 else 2 end campo_ordem
  from NORVA_PEC.LINHA li
 where li.DATA >= to_date(:data, 'dd/mm/yyyy') and nvl(li.X, 0) = 1 and sysdate > DATE '2024-01-01'
 order by campo_ordem -- end