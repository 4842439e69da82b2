-- Report rows: one row per lot sequence and destination, innermost layer
-- first. The line and date filters stand in the innermost layers, ahead of
-- the stored functions called per animal and per lot.
--
-- Costs. The receipt summary (recebimento) is read once and serves both
-- kinds of permit. The animal records are counted per lot, permit and
-- destination (the destination function once per record) before any text
-- is built, so the lot's texts, the rancher's name and the per-lot functions
-- are evaluated per counted group, not per animal; the layers above work on
-- a few rows per lot.
with recebimento as (
      -- receipt summary per lot and permit of the line's lots on the date, of a property with a city:
      -- the latest arrival, and the heads by sex of the corral allocations whose kind of cattle is known
      select rs.ID_LOTE_ABATE,
             rs.ID_GTA,
             rs.ID_PROPRIEDADE_RURAL,
             rs.max_data_chegada,
             rs.quantidade_macho,
             rs.quantidade_femea,
             rs.especies,
             pr.DESCRICAO descricao_propriedade,
             nvl(ci.DESCRICAO, '') || '-' || nvl(ci.UF, '') CIDADE
        from (select l.ID_LOTE_ABATE,
                     g.ID_GTA,
                     max(r.ID_PROPRIEDADE_RURAL) ID_PROPRIEDADE_RURAL,
                     to_char(max(r.DATA_CHEGADA), 'dd/mm/yyyy hh24:mi') max_data_chegada,
                     sum(case when eg.SEXO = 'M'
                              then nvl(lc.quantidade, 0) + nvl(lc.quantidade_rejeitado, 0) + nvl(lc.quantidade_emergencia, 0) + nvl(lc.quantidade_morto, 0)
                              else 0 end) quantidade_macho,
                     sum(case when eg.SEXO = 'F'
                              then nvl(lc.quantidade, 0) + nvl(lc.quantidade_rejeitado, 0) + nvl(lc.quantidade_emergencia, 0) + nvl(lc.quantidade_morto, 0)
                              else 0 end) quantidade_femea,
                     count(eg.ID_ESPECIE_GADO) especies
                from NORVA_PEC.LOTE_ABATE l
                join NORVA_PEC.LOTE_ABATE_CURRAL lc on lc.ID_LOTE_ABATE = l.ID_LOTE_ABATE
                join NORVA_PEC.ITEM_RECEBIMENTO_GADO ir on ir.ID_ITEM_RECEBIMENTO_GADO = lc.ID_ITEM_RECEBIMENTO_GADO
                left join NORVA_PEC.ESPECIE_GADO eg on eg.ID_ESPECIE_GADO = ir.ID_ESPECIE_GADO
                join NORVA_PEC.RECEBIMENTO_GADO r on r.ID_RECEBIMENTO_GADO = ir.ID_RECEBIMENTO_GADO
                join NORVA_PEC.ORDEM_COMPRA_GADO oc on oc.ID_ORDEM_COMPRA_GADO = r.ID_ORDEM_COMPRA_GADO
                join NORVA_PEC.GTA g on g.ID_RECEBIMENTO_GADO = r.ID_RECEBIMENTO_GADO
               where oc.ID_LINHA_PRODUCAO = :id_linha_producao
                 and lc.SITUACAO = 'C'
                 and l.DATA = :data_abate
               group by l.ID_LOTE_ABATE, g.ID_GTA) rs
        join NORVA_PEC.PROPRIEDADE_RURAL pr on pr.ID_PROPRIEDADE_RURAL = rs.ID_PROPRIEDADE_RURAL
        join NORVA_FIN.CEP on CEP.CEP = pr.CEP
        join NORVA_FIN.CIDADE ci on ci.ID_CIDADE = CEP.CODIGO_CIDADE
     )
select Z.EMPRESA,
       Z.CODIGO_EMPRESA,
       Z.LINHA_PRODUCAO,
       Z.P_DATA_ABATE,
       Z.SEQUENCIA_QUEBRA,
       Z.SEQUENCIA,
       Z.CURRAL,
       Z.DATA_CHEGADA,
       Z.PECUARISTA,
       Z.PROPRIEDADE,
       Z.CIDADE,
       Z.QUANTIDADE_BOI,
       Z.QUANTIDADE_VACA,
       Z.QUANTIDADE_TOTAL,
       Z.SIGLA,
       Z.GTA,
       Z.QTDE_MOTIVO_NC,
       Z.USUARIO,
       Z.INDICE_SEQUENCIA,
       Z.SIF,
       Z.PRIORIDADE
  from (
        -- display row of each lot block: the middle row, halves rounded up
        select Y.EMPRESA,
               Y.CODIGO_EMPRESA,
               Y.LINHA_PRODUCAO,
               Y.P_DATA_ABATE,
               Y.SEQUENCIA SEQUENCIA_QUEBRA,
               case when Y.INDICE_SEQUENCIA = round(max(Y.INDICE_SEQUENCIA) over (partition by Y.SEQUENCIA) / 2.0)
                    then to_char(Y.SEQUENCIA) else ' ' end SEQUENCIA,
               case when Y.INDICE_SEQUENCIA = round(max(Y.INDICE_SEQUENCIA) over (partition by Y.SEQUENCIA) / 2.0)
                    then Y.CURRAL else ' ' end CURRAL,
               case when Y.INDICE_SEQUENCIA = round(max(Y.INDICE_SEQUENCIA) over (partition by Y.SEQUENCIA) / 2.0)
                    then Y.DATA_CHEGADA else null end DATA_CHEGADA,
               case when Y.INDICE_SEQUENCIA = round(max(Y.INDICE_SEQUENCIA) over (partition by Y.SEQUENCIA) / 2.0)
                    then Y.PECUARISTA else ' ' end PECUARISTA,
               case when Y.INDICE_SEQUENCIA = round(max(Y.INDICE_SEQUENCIA) over (partition by Y.SEQUENCIA) / 2.0)
                    then Y.PROPRIEDADE else ' ' end PROPRIEDADE,
               case when Y.INDICE_SEQUENCIA = round(max(Y.INDICE_SEQUENCIA) over (partition by Y.SEQUENCIA) / 2.0)
                    then Y.CIDADE else ' ' end CIDADE,
               Y.QUANTIDADE_BOI,
               Y.QUANTIDADE_VACA,
               Y.QUANTIDADE_TOTAL,
               Y.SIGLA,
               case when Y.INDICE_SEQUENCIA = round(max(Y.INDICE_SEQUENCIA) over (partition by Y.SEQUENCIA) / 2.0)
                    then Y.GTA else null end GTA,
               case when Y.INDICE_SEQUENCIA = round(max(Y.INDICE_SEQUENCIA) over (partition by Y.SEQUENCIA) / 2.0)
                    then Y.QTDE_MOTIVO_NC else ' ' end QTDE_MOTIVO_NC,
               Y.USUARIO,
               Y.INDICE_SEQUENCIA,
               Y.SIF,
               Y.PRIORIDADE
          from (
                -- numbering within the lot sequence; session user and date parameter
                select X.CODIGO_EMPRESA,
                       X.EMPRESA,
                       'Serviço de Inspeção Federal - ' || X.LOCALIZACAO SIF,
                       X.LINHA_PRODUCAO,
                       X.SEQUENCIA,
                       X.PECUARISTA,
                       X.PROPRIEDADE,
                       X.CIDADE,
                       X.GTA,
                       X.CURRAL,
                       X.PRIORIDADE,
                       X.SIGLA,
                       trim(X.QTDE_MOTIVO_NC) QTDE_MOTIVO_NC,
                       X.DATA_CHEGADA,
                       X.QUANTIDADE_BOI,
                       X.QUANTIDADE_VACA,
                       X.QUANTIDADE_BOI + X.QUANTIDADE_VACA QUANTIDADE_TOTAL,
                       trim(USER) USUARIO,
                       row_number() over (partition by X.SEQUENCIA order by X.PRIORIDADE, X.SIGLA nulls last) INDICE_SEQUENCIA,
                       :DATA_ABATE P_DATA_ABATE
                  from (
                        -- rows with heads, merged over lot, order, property and destination ids
                        select TMP.CODIGO_EMPRESA,
                               TMP.EMPRESA,
                               TMP.LOCALIZACAO,
                               TMP.LINHA_PRODUCAO,
                               TMP.SEQUENCIA,
                               TMP.PECUARISTA,
                               TMP.PROPRIEDADE,
                               TMP.CIDADE,
                               TMP.GTA,
                               TMP.CURRAL,
                               TMP.PRIORIDADE,
                               TMP.SIGLA,
                               TMP.QTDE_MOTIVO_NC,
                               TMP.DATA_CHEGADA,
                               sum(TMP.QUANTIDADE_BOI) QUANTIDADE_BOI,
                               sum(TMP.QUANTIDADE_VACA) QUANTIDADE_VACA
                          from (
                                -- per lot and destination: permits, corrals, non-conformities, latest arrival
                                select X.CODIGO_EMPRESA,
                                       X.EMPRESA,
                                       X.LOCALIZACAO,
                                       X.SEQUENCIA,
                                       X.LINHA_PRODUCAO,
                                       X.PECUARISTA,
                                       X.PROPRIEDADE,
                                       X.CIDADE,
                                       X.SIGLA,
                                       X.PRIORIDADE,
                                       substr(NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(X.ID_ORDEM_COMPRA_GADO, X.ID_LOTE_ABATE, :p_listar_gta_serie), 1, 500) GTA,
                                       NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(X.ID_LOTE_ABATE) CURRAL,
                                       sum(X.QUANTIDADE_BOI) QUANTIDADE_BOI,
                                       sum(X.QUANTIDADE_VACA) QUANTIDADE_VACA,
                                       NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(X.ID_ORDEM_COMPRA_GADO, X.ID_LOTE_ABATE, 0, X.DESTINO_ABATE) QTDE_MOTIVO_NC,
                                       max(to_date(X.DATA_CHEGADA, 'dd/mm/yyyy hh24:mi')) DATA_CHEGADA
                                  from (
                                        -- per lot, destination, property, city and arrival
                                        select tt.ID_LOTE_ABATE,
                                               tt.CODIGO_EMPRESA,
                                               tt.EMPRESA,
                                               tt.LOCALIZACAO,
                                               tt.SEQUENCIA,
                                               tt.ID_ORDEM_COMPRA_GADO,
                                               tt.LINHA_PRODUCAO,
                                               tt.PECUARISTA,
                                               tt.PROPRIEDADE,
                                               tt.ID_PROPRIEDADE_RURAL,
                                               tt.CIDADE,
                                               tt.DATA_CHEGADA,
                                               tt.ID_DESTINO_ABATE,
                                               tt.SIGLA,
                                               tt.PRIORIDADE,
                                               tt.DESTINO_ABATE,
                                               sum(tt.QUANTIDADE_BOI) QUANTIDADE_BOI,
                                               sum(tt.QUANTIDADE_VACA) QUANTIDADE_VACA
                                          from (
                                                -- per lot, permit and destination: the heads, with the texts of the lot and of the permit's receipt
                                                select L.ID_LOTE_ABATE,
                                                       E.CODIGO_EMPRESA,
                                                       E.CODIGO_EMPRESA || ' - ' || nvl(E.RAZAO_SOCIAL, '') EMPRESA,
                                                       case when LI.SIF is not null and LI.LOCAL_PRODUCAO is not null
                                                            then LI.SIF || ' - ' || LI.LOCAL_PRODUCAO
                                                            else nvl(E.SIF, '') || ' - ' || nvl(LI.LOCAL_PRODUCAO, (nvl(E.CIDADE, '') || '-' || nvl(E.UF, '')))
                                                       end LOCALIZACAO,
                                                       L.SEQUENCIA,
                                                       L.ID_ORDEM_COMPRA_GADO,
                                                       LI.ID_LINHA_PRODUCAO || ' - ' || nvl(LI.DESCRICAO, '') LINHA_PRODUCAO,
                                                       nvl(substr(NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE), 1, 200),
                                                           nvl(case when O.ID_ENTIDADE_PROPRIETARIO is null then A.NOME else null end,
                                                               substr(NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO), 1, 200))) PECUARISTA,
                                                       R.descricao_propriedade PROPRIEDADE,
                                                       O.ID_PROPRIEDADE_RURAL,
                                                       R.CIDADE,
                                                       R.max_data_chegada DATA_CHEGADA,
                                                       DA.ID_DESTINO_ABATE,
                                                       DA.SIGLA,
                                                       nvl(DA.PRIORIDADE, 99) PRIORIDADE,
                                                       L.ID_DESTINO_ABATE DESTINO_ABATE,
                                                       H.QUANTIDADE_BOI,
                                                       H.QUANTIDADE_VACA
                                                  from (
                                                        -- permits with animal records: the animals counted per lot, permit and destination
                                                        select A.ID_LOTE_ABATE,
                                                               A.ID_GTA,
                                                               A.ID_DESTINO,
                                                               sum(A.QUANTIDADE_BOI) QUANTIDADE_BOI,
                                                               sum(A.QUANTIDADE_VACA) QUANTIDADE_VACA
                                                          from (
                                                                -- one row per animal: its destination and sex
                                                                select L.ID_LOTE_ABATE,
                                                                       R.ID_GTA,
                                                                       NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(R.ID_GTA, D.ID_DIA, L.ID_LOTE_ABATE) ID_DESTINO,
                                                                       case when D.SEXO = 'M' then 1 else 0 end QUANTIDADE_BOI,
                                                                       case when D.SEXO = 'F' then 1 else 0 end QUANTIDADE_VACA
                                                                  from NORVA_PEC.LOTE_ABATE L
                                                                  join recebimento R on R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                                                                  join NORVA_PEC.ORDEM_COMPRA_GADO O on O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
                                                                  join NORVA_PCP.LINHA_PRODUCAO LI on LI.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO
                                                                  join NORVA_FIS.EMPRESA E on E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
                                                                  join NORVA_PEC.DIA D on D.ID_GTA = R.ID_GTA
                                                                 where LI.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
                                                                   and L.DATA = :DATA_ABATE
                                                               ) A
                                                         group by A.ID_LOTE_ABATE,
                                                                  A.ID_GTA,
                                                                  A.ID_DESTINO
                                                        union all
                                                        -- permits without animal records: counted from the corral allocations
                                                        select L.ID_LOTE_ABATE,
                                                               R.ID_GTA,
                                                               NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(R.ID_GTA, 0, L.ID_LOTE_ABATE) ID_DESTINO,
                                                               R.quantidade_macho QUANTIDADE_BOI,
                                                               R.quantidade_femea QUANTIDADE_VACA
                                                          from NORVA_PEC.LOTE_ABATE L
                                                          join recebimento R on R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                                                          join NORVA_PEC.ORDEM_COMPRA_GADO O on O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
                                                          join NORVA_PCP.LINHA_PRODUCAO LI on LI.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO
                                                          join NORVA_FIS.EMPRESA E on E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
                                                         where LI.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
                                                           and L.DATA = :DATA_ABATE
                                                           and R.especies > 0
                                                           and not exists (select 1 from NORVA_PEC.DIA D where D.ID_GTA = R.ID_GTA)
                                                       ) H
                                                  join recebimento R on R.ID_LOTE_ABATE = H.ID_LOTE_ABATE and R.ID_GTA = H.ID_GTA
                                                  join NORVA_PEC.LOTE_ABATE L on L.ID_LOTE_ABATE = H.ID_LOTE_ABATE
                                                  join NORVA_PEC.ORDEM_COMPRA_GADO O on O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
                                                  join NORVA_PCP.LINHA_PRODUCAO LI on LI.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO
                                                  join NORVA_FIS.EMPRESA E on E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
                                                  left join NORVA_VEN.ENTIDADE A on A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
                                                  join NORVA_PEC.DESTINO_ABATE DA on DA.ID_DESTINO_ABATE = H.ID_DESTINO
                                                 where DA.CLASSIFICACAO_RASTREABILIDADE is not null
                                               ) tt
                                         group by tt.ID_LOTE_ABATE,
                                                  tt.CODIGO_EMPRESA,
                                                  tt.EMPRESA,
                                                  tt.LOCALIZACAO,
                                                  tt.SEQUENCIA,
                                                  tt.ID_ORDEM_COMPRA_GADO,
                                                  tt.LINHA_PRODUCAO,
                                                  tt.PECUARISTA,
                                                  tt.PROPRIEDADE,
                                                  tt.ID_PROPRIEDADE_RURAL,
                                                  tt.CIDADE,
                                                  tt.DATA_CHEGADA,
                                                  tt.ID_DESTINO_ABATE,
                                                  tt.SIGLA,
                                                  tt.PRIORIDADE,
                                                  tt.DESTINO_ABATE
                                       ) X
                                 group by X.ID_LOTE_ABATE,
                                          X.CODIGO_EMPRESA,
                                          X.EMPRESA,
                                          X.LOCALIZACAO,
                                          X.SEQUENCIA,
                                          X.ID_ORDEM_COMPRA_GADO,
                                          X.LINHA_PRODUCAO,
                                          X.PECUARISTA,
                                          X.PROPRIEDADE,
                                          X.ID_PROPRIEDADE_RURAL,
                                          X.CIDADE,
                                          X.SIGLA,
                                          X.ID_DESTINO_ABATE,
                                          X.PRIORIDADE,
                                          X.DESTINO_ABATE
                               ) TMP
                         where nvl(TMP.QUANTIDADE_BOI, 0) > 0
                            or nvl(TMP.QUANTIDADE_VACA, 0) > 0
                         group by TMP.CODIGO_EMPRESA,
                                  TMP.EMPRESA,
                                  TMP.LOCALIZACAO,
                                  TMP.LINHA_PRODUCAO,
                                  TMP.SEQUENCIA,
                                  TMP.PECUARISTA,
                                  TMP.PROPRIEDADE,
                                  TMP.CIDADE,
                                  TMP.GTA,
                                  TMP.CURRAL,
                                  TMP.PRIORIDADE,
                                  TMP.SIGLA,
                                  TMP.QTDE_MOTIVO_NC,
                                  TMP.DATA_CHEGADA
                       ) X
               ) Y
       ) Z
