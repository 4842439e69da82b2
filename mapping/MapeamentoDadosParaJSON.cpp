/*
 * Turns constant row arrays into eight heap-allocated tables reached through global pointers.
 * Build fills them one after another through BuildTable, and Release walks kVariables, the
 * addresses of those same pointers, to free the tables and null the pointers. IsBuilt looks at the
 * first pointer only; that is enough because Build sets it first and a failed Build releases
 * everything before the exception leaves. Nothing here locks, so Build and Release must not
 * overlap with each other or with readers of the tables.
 */
#include "mapping/MapeamentoDadosParaJSON.h"

#include <memory>
#include <span>

namespace r01::mapping {

// Initialised with a constant, so these pointers are already null before constructors of static
// objects run, and IsBuilt gives a correct answer even then.
const TMapeamento* MapeamentoLoteAbate = nullptr;
const TMapeamento* MapeamentoNotaFiscalProdutor = nullptr;
const TMapeamento* MapeamentoClassificacaoCarcaca = nullptr;
const TMapeamento* MapeamentoPesagemCarcacaLote = nullptr;
const TMapeamento* MapeamentoPesagemCarcaca = nullptr;
const TMapeamento* MapeamentoCarcacaLote = nullptr;
const TMapeamento* MapeamentoLoteFornecedor = nullptr;
const TMapeamento* MapeamentoLadoCarcaca = nullptr;

namespace {

// One line of a table: result-set column (also the item's key), JSON key, value kind.
struct Row {
  // BuildTable reads both texts as Latin-1, so a character outside ASCII would have to be written
  // as its Latin-1 byte.
  const char* coluna;
  const char* chaveJson;
  TJSONTipoCampo tipo;
};

// The column of a JSON key that no column feeds.
constexpr const char* kOneBlank = " ";

// Short names for the kinds the rows use; no row has tpBoolean, tpDateTime or tpMoney.
constexpr auto tpString = TJSONTipoCampo::tpString;
constexpr auto tpNumeric = TJSONTipoCampo::tpNumeric;
constexpr auto tpInteger = TJSONTipoCampo::tpInteger;
constexpr auto tpDate = TJSONTipoCampo::tpDate;

// Five rows have the blank column and therefore share one key: items 6, 7, 8, 10 and 34. Find(" ")
// returns item 6, faz_num_lar_lau, and the other four can be reached only by index.
constexpr Row kLoteAbate[] = {
    {"NUMERO_ORDEM_PRODUCAO", "nr_op", tpString},
    {"DATA_ABATE", "dt_abate", tpDate},
    {"CNPJ_FRIGORIFICO", "cnpj_emp_destino", tpString},
    {"PROPRIEDADE_RURAL", "faz_nome", tpString},
    {"NUMERO_CAR", "faz_num_car", tpString},
    {"INCRA", "faz_num_incra", tpString},
    {kOneBlank, "faz_num_lar_lau", tpString},
    {kOneBlank, "faz_num_licenca_ambiental", tpString},
    {kOneBlank, "faz_num_licenca_operacao", tpString},
    {"NIRF", "faz_num_nirf", tpString},
    {kOneBlank, "faz_num_sisbov", tpString},
    {"PROPRIEDADE_ENDERECO", "faz_endereco", tpString},
    {"PROPRIEDADE_CIDADE", "faz_cidade", tpString},
    {"PROPRIEDADE_ESTADO", "faz_estado", tpString},
    {"PROPRIEDADE_CEP", "faz_cep", tpString},
    {"ID_LOTE_ECOTRACE", "nr_lote_abate", tpString},
    {"SEQUENCIA", "nr_escala_abate", tpString},
    {"SEQUENCIA_INICIAL_LOTE", "nr_seq_abate", tpString},
    {"CURRAIS", "nr_currais", tpString},
    {"SIGLA", "mercado", tpString},
    {"QUANTIDADE", "qtde", tpInteger},
    {"ESPECIE", "tipo_animal", tpString},
    {"GTAS", "gtas", tpString},
    {"NOME_PRODUTOR", "prod_nome_razaosocial", tpString},
    {"CNPJ_PROPRIEDADE", "prod_cpf_cnpj", tpString},
    {"INSCRICAO_PRODUTOR", "prod_num_ie", tpString},
    {"NUMERO_RG", "prod_rg", tpString},
    {"RG_ORGAO_EMISSOR", "prod_rg_orgaoemissor", tpString},
    {"DATA_NASCIMENTO_FORNECEDOR", "prod_dt_nascimento", tpDate},
    {"ENDERECO", "prod_endereco", tpString},
    {"CIDADE", "prod_cidade", tpString},
    {"UF", "prod_estado", tpString},
    {"CEP", "prod_cep", tpString},
    {"E_MAIL", "prod_email", tpString},
    {kOneBlank, "dt_alteracao_escala", tpDate},
    {"NUMERO_MONITORAMENTO_TAC", "id_monitoramento", tpString},
};

constexpr Row kNotaFiscalProdutor[] = {
    {"CHAVE_ACESSO", "chave", tpString},
    {"NUMERO_NOTA_FISCAL_PRODUTOR", "numero", tpString},
    {"SERIE", "serie", tpString},
};

// The columns are in lower case here, and Find is case-sensitive unless told otherwise: "peso"
// finds an entry in this table, "PESO" does not, while in kPesagemCarcaca it is the other way
// round. The JSON key can't be derived by putting "in_" before the column: id_contusao feeds
// in_flag_contusao and in_dif keeps its name.
constexpr Row kClassificacaoCarcaca[] = {
    {"id_acabamento", "in_id_acabamento", tpInteger},
    {"id_conformacao", "in_id_conformacao", tpInteger},
    {"id_contusao", "in_flag_contusao", tpInteger},
    {"data_abate", "in_dt_abate", tpDate},
    {"id_destino_abate", "in_id_destino_abate", tpInteger},
    {"id_destino_mercado", "in_id_destino_mercado", tpNumeric},
    {"st_genero_animal", "in_st_genero_animal", tpString},
    {"st_forn_cpf_cnpj", "in_st_forn_cpf_cnpj", tpString},
    {"id_escala_abate", "in_nr_escala_abate", tpInteger},
    {"id_empresa_abate", "in_id_empresa_abate", tpString},
    {"st_forn_ie", "in_st_forn_ie", tpString},
    {"id_status_integracao", "in_id_status_integracao", tpInteger},
    {"nr_banda", "in_nr_banda", tpInteger},
    {"id_maturidade", "in_id_maturidade", tpInteger},
    {"nr_lote_abate", "in_nr_lote_abate", tpString},
    {"id_raca", "in_id_raca", tpInteger},
    {"nr_sequencial", "in_nr_sequencial", tpInteger},
    {"nr_sequencial_final", "in_nr_sequencial_final", tpInteger},
    {"st_sisbov", "in_st_sisbov", tpString},
    {"st_chip", "in_st_chip", tpString},
    {"peso", "in_peso", tpNumeric},
    {"in_dif", "in_dif", tpString},
    {"cod_barra_ind", "in_cod_barra_ind", tpString},
};

// The next two tables repeat rows of this one: kPesagemCarcaca leaves out the lot and kCarcacaLote
// the weight. The rows are written out in each, so changing one here leaves the others as they
// were.
constexpr Row kPesagemCarcacaLote[] = {
    {"DATA_ABATE", "in_dt_abate", tpDate},
    {"SEQUENCIA", "in_nr_sequencial", tpInteger},
    {"CARCACA", "in_nr_banda", tpInteger},
    {"PESO", "in_peso", tpNumeric},
    {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
};

constexpr Row kPesagemCarcaca[] = {
    {"DATA_ABATE", "in_dt_abate", tpDate},
    {"SEQUENCIA", "in_nr_sequencial", tpInteger},
    {"CARCACA", "in_nr_banda", tpInteger},
    {"PESO", "in_peso", tpNumeric},
};

constexpr Row kCarcacaLote[] = {
    {"DATA_ABATE", "in_dt_abate", tpDate},
    {"SEQUENCIA", "in_nr_sequencial", tpInteger},
    {"CARCACA", "in_nr_banda", tpInteger},
    {"ID_LOTE_ECOTRACE", "in_nr_lote_abate", tpString},
};

// The JSON keys start with "v_" here, so nr_sequencial feeds v_nr_sequencial, where
// kClassificacaoCarcaca sends the same column to in_nr_sequencial.
constexpr Row kLoteFornecedor[] = {
    {"data_abate", "v_dt_abate", tpDate},
    {"st_forn_cpf_cnpj", "v_forn_cpf_cnpj", tpString},
    {"st_forn_ie", "v_forn_ie", tpString},
    {"forn_nfs", "v_forn_nfes", tpString},
    {"nr_lote_abate", "v_nr_lote_abate", tpString},
    {"nr_sequencial", "v_nr_sequencial", tpInteger},
    {"nr_sequencial_final", "v_nr_sequencial_final", tpInteger},
    {"id_escala_abate", "v_nr_escala_abate", tpInteger},
};

// The date column is dt_abate in this table, not data_abate or DATA_ABATE as in the others, so a
// query that feeds it must name the column that way.
constexpr Row kLadoCarcaca[] = {
    {"dt_abate", "in_dt_abate", tpDate},
    {"nr_sequencial", "in_nr_sequencial", tpInteger},
    {"nr_lote_abate", "in_nr_lote_abate", tpString},
    {"nr_lado", "in_nr_lado", tpInteger},
};

// The table variables in building order.
constexpr std::array<const TMapeamento**, kTableCount> kVariables = {
    &MapeamentoLoteAbate,          &MapeamentoNotaFiscalProdutor, &MapeamentoClassificacaoCarcaca,
    &MapeamentoPesagemCarcacaLote, &MapeamentoPesagemCarcaca,     &MapeamentoCarcacaLote,
    &MapeamentoLoteFornecedor,     &MapeamentoLadoCarcaca,
};

// Creates the table in `variable` and adds one entry per row under its
// column name. The variable is set before any entry is added, so Release()
// finds a table that a failed allocation left half filled.
void BuildTable(const TMapeamento*& variable, const char* nome, std::span<const Row> rows) {
  // The local pointer is non-const because Add changes the table, while the global one gives
  // readers const access only.
  auto* table = new TMapeamento(QString::fromLatin1(nome));
  variable = table;
  for (const Row& row : rows) {
    // Until the table holds the entry, the unique_ptr owns it and frees it if Add throws while the
    // vector grows.
    auto entry = std::make_unique<TDeDadosParaJSON>(QString::fromLatin1(row.coluna), QString::fromLatin1(row.chaveJson),
                                                    row.tipo);
    // The key is taken from the entry itself, so key and column name agree when the table is
    // built.
    table->Add(entry->NomeColunaDataSet(), entry.get());
    // Ownership is given up only after Add has succeeded; from here on Release finds the entry
    // through the table and deletes it.
    entry.release();
  }
}

}  // namespace

void Build() {
  // Without this return a second call would overwrite the pointers and leak the existing tables.
  if (IsBuilt()) return;
  try {
    // This table must stay first because IsBuilt tests its pointer. The calls follow the order of
    // kVariables, which is also the order Tables() reports.
    BuildTable(MapeamentoLoteAbate, "MapeamentoLoteAbate", kLoteAbate);
    BuildTable(MapeamentoNotaFiscalProdutor, "MapeamentoNotaFiscalProdutor", kNotaFiscalProdutor);
    BuildTable(MapeamentoClassificacaoCarcaca, "MapeamentoClassificacaoCarcaca", kClassificacaoCarcaca);
    BuildTable(MapeamentoPesagemCarcacaLote, "MapeamentoPesagemCarcacaLote", kPesagemCarcacaLote);
    BuildTable(MapeamentoPesagemCarcaca, "MapeamentoPesagemCarcaca", kPesagemCarcaca);
    BuildTable(MapeamentoCarcacaLote, "MapeamentoCarcacaLote", kCarcacaLote);
    BuildTable(MapeamentoLoteFornecedor, "MapeamentoLoteFornecedor", kLoteFornecedor);
    BuildTable(MapeamentoLadoCarcaca, "MapeamentoLadoCarcaca", kLadoCarcaca);
  } catch (...) {
    // If the fourth table fails, for example, this frees three full tables and the partly filled
    // fourth and skips the four still null. IsBuilt is then false again, so Build can be retried.
    Release();
    throw;
  }
}

// Table and entry pointers obtained earlier dangle after this call, so their users must have
// finished.
void Release() {
  for (const TMapeamento** variable : kVariables) {
    const TMapeamento* table = *variable;
    // Null here means that Build stopped before this table or that it was already released.
    if (!table) continue;
    // Entry destructors cannot fail, so every entry is freed in turn.
    for (qsizetype i = 0; i < table->Count(); ++i) delete table->Entry(i);
    *variable = nullptr;
    // The table's destructor does not delete entries, so the loop above has to run while the table
    // can still list them.
    delete table;
  }
}

// Turns true as soon as BuildTable sets the first pointer, which is before Build has finished.
bool IsBuilt() { return MapeamentoLoteAbate != nullptr; }

// The result is a snapshot: it does not follow a later Build or Release.
std::array<const TMapeamento*, kTableCount> Tables() {
  std::array<const TMapeamento*, kTableCount> tables{};
  for (std::size_t i = 0; i < kTableCount; ++i) tables[i] = *kVariables[i];
  return tables;
}

}  // namespace r01::mapping
