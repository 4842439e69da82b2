-- Disqualification legend: head count per reason for the line and date, from
-- four contributions (disqualified animals, animals short of a record,
-- disqualified permits, sanitary slaughter) summed per code and description.
with P as (
      -- permits of the line's lots slaughtered on the date, whatever the corral status
      select distinct g.ID_GTA
        from NORVA_PEC.GTA g
        join NORVA_PEC.RECEBIMENTO_GADO r on r.ID_RECEBIMENTO_GADO = g.ID_RECEBIMENTO_GADO
        join NORVA_PEC.ORDEM_COMPRA_GADO o on o.ID_ORDEM_COMPRA_GADO = r.ID_ORDEM_COMPRA_GADO
        join NORVA_PEC.ITEM_RECEBIMENTO_GADO ir on ir.ID_RECEBIMENTO_GADO = r.ID_RECEBIMENTO_GADO
        join NORVA_PEC.LOTE_ABATE_CURRAL lc on lc.ID_ITEM_RECEBIMENTO_GADO = ir.ID_ITEM_RECEBIMENTO_GADO
        join NORVA_PEC.LOTE_ABATE l on l.ID_LOTE_ABATE = lc.ID_LOTE_ABATE
       where l.DATA = :data_abate
         and o.ID_LINHA_PRODUCAO = :id_linha_producao
     ),
     GP as (
      -- permits whose own lot is on the date and the line, with their head count
      select g.ID_GTA,
             g.DESCLASSIFICADO,
             nvl(g.FAIXA1_M, 0) + nvl(g.FAIXA2_M, 0) + nvl(g.FAIXA3_M, 0) + nvl(g.FAIXA4_M, 0) + nvl(g.FAIXA5_M, 0)
           + nvl(g.FAIXA1_F, 0) + nvl(g.FAIXA2_F, 0) + nvl(g.FAIXA3_F, 0) + nvl(g.FAIXA4_F, 0) + nvl(g.FAIXA5_F, 0) CABECAS
        from NORVA_PEC.GTA g
        join NORVA_PEC.LOTE_ABATE l on l.ID_LOTE_ABATE = g.ID_LOTE_ABATE
        join NORVA_PEC.ORDEM_COMPRA_GADO o on o.ID_ORDEM_COMPRA_GADO = l.ID_ORDEM_COMPRA_GADO
       where l.DATA = :data_abate
         and o.ID_LINHA_PRODUCAO = :id_linha_producao
     )
select T.MOTIVO, T.DESCRICAO, T.QTDE
  from (select K.MOTIVO,
               K.DESCRICAO,
               nvl(sum(case when K.TIPO = 'DIA' then K.QTDE end), 0)
             + nvl(sum(case when K.TIPO = 'SEM_DIA' then K.QTDE end), 0)
             + nvl(sum(case when K.TIPO = 'GTA' then K.QTDE end), 0)
             + nvl(sum(case when K.TIPO = 'ABATE SANITARIO' then K.QTDE end), 0) QTDE
          from (select C.MOTIVO, C.DESCRICAO, C.TIPO, sum(C.QTDE) QTDE
                  from (
                        -- disqualified animals: one per anomaly entry of a reason the corral sees,
                        -- unless the animal's own permit is disqualified for the animal's reason
                        select M.CODIGO MOTIVO, M.DESCRICAO, 'DIA' TIPO, count(*) QTDE
                          from NORVA_PEC.DIA D
                          join NORVA_PEC.HISTORICO_ANOMALIA_DIA HD on HD.ID_DIA = D.ID_DIA
                          join NORVA_PEC.MOTIVO_DESCLASSIFICACAO M on HD.MOTIVO_DESCLASSIFICACAO = M.SIGLA
                         where D.ID_GTA in (select P.ID_GTA from P)
                           and D.DESCLASSIFICADO = 1
                           and M.VISIB_CURRAL = 1
                           and not exists (select 1
                                             from NORVA_PEC.DIA D1
                                             join NORVA_PEC.GTA G1 on G1.ID_GTA = D1.ID_GTA
                                            where D1.ID_DIA = D.ID_DIA
                                              and D1.ID_GTA in (select P.ID_GTA from P)
                                              and G1.DESCLASSIFICADO = 1
                                              and G1.MOTIVO_DESCLASSIFICACAO = D.MOTIVO_DESCLASSIFICACAO
                                              and G1.MOTIVO_DESCLASSIFICACAO in (select M1.SIGLA from NORVA_PEC.MOTIVO_DESCLASSIFICACAO M1))
                         group by M.CODIGO, M.DESCRICAO
                        union all
                        -- animals without a record: the shortfall of permits that have some records
                        select M.CODIGO, M.DESCRICAO, 'SEM_DIA', S.CABECAS - S.REGISTROS
                          from (select GP.ID_GTA,
                                       GP.CABECAS,
                                       (select count(*) from NORVA_PEC.DIA D where D.ID_GTA = GP.ID_GTA) REGISTROS
                                  from GP
                                 where GP.DESCLASSIFICADO = 0) S
                          join NORVA_PEC.MOTIVO_DESCLASSIFICACAO M on M.SIGLA = 'SB'
                         where S.CABECAS - S.REGISTROS > 0
                           and S.REGISTROS > 0
                        union all
                        -- disqualified permits: the head count once per permit and reason in its history
                        select M.CODIGO, M.DESCRICAO, 'GTA', GP.CABECAS
                          from GP
                          join NORVA_PEC.MOTIVO_DESCLASSIFICACAO M
                            on M.SIGLA in (select HG.MOTIVO_DESCLASSIFICACAO
                                             from NORVA_PEC.HISTORICO_ANOMALIA_GTA HG
                                            where HG.ID_GTA = GP.ID_GTA)
                         where GP.DESCLASSIFICADO = 1
                        union all
                        -- sanitary slaughter: each record paired with each classified registration of its lot
                        select MS.ID_MOTIVO_ABATE_SANITARIO, MS.DESCRICAO, 'ABATE SANITARIO', count(*)
                          from NORVA_PEC.ABATE_SANITARIO AB
                          join NORVA_PEC.MOTIVO_ABATE_SANITARIO MS on MS.ID_MOTIVO_ABATE_SANITARIO = AB.ID_MOTIVO_ABATE_SANITARIO
                          join NORVA_PEC.LOTE_ABATE LA on LA.ID_LOTE_ABATE = AB.ID_LOTE_ABATE
                          join NORVA_PEC.ORDEM_COMPRA_GADO O on O.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
                          join NORVA_PEC.REGISTRO_ABATE R on R.ID_LOTE_ABATE = LA.ID_LOTE_ABATE
                          join NORVA_PEC.DESTINO_ABATE DA on DA.ID_DESTINO_ABATE = nvl(R.PROCEDENCIA_CURRAL, LA.ID_DESTINO_ABATE)
                         where LA.DATA = :DATA_ABATE
                           and DA.CLASSIFICACAO_RASTREABILIDADE is not null
                           and O.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
                         group by MS.ID_MOTIVO_ABATE_SANITARIO, MS.DESCRICAO
                       ) C
                 group by C.MOTIVO, C.DESCRICAO, C.TIPO) K
         group by K.MOTIVO, K.DESCRICAO) T
 where T.QTDE > 0
 order by T.MOTIVO
