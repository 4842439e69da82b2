select /* R01 - F_RMonitoramentoDiarioRastreabilidadeV6.Q_LinhaProducao */
       li.ID_LINHA_PRODUCAO,
       li.CODIGO_EMPRESA,
       li.DESCRICAO,
       case when li.CODIGO_EMPRESA = NORVA.PKG_NORVA.GET_EMPRESA then 1 else 2 end campo_ordem
  from NORVA_PCP.LINHA_PRODUCAO li
  join NORVA_FIS.EMPRESA e on e.CODIGO_EMPRESA = li.CODIGO_EMPRESA
 where li.ATIVA = 1
   and li.TIPO_PROCESSO = 'M'
   and NORVA.PERMISSAO_EMPRESA(e.CODIGO_EMPRESA) = 1
 order by campo_ordem, li.DESCRICAO
