/*
 * Supplies the fixed sample data of a demo database: meat companies, their lines, cities,
 * destinations, reasons, animal kinds and the parts of personal and farm names. The data sits in
 * constant arrays, and the accessors hand out read-only views of them without copying. Rows refer
 * to each other by plain values, such as a company number or a reason code, and nothing here
 * checks that they match, so a changed value has to be changed wherever it is repeated. The three
 * lists of reason codes are the exception to the arrays: they are built on first use.
 */
#include "hostdb/DemoCatalogue_p.h"

namespace r01::hostdb {

namespace {

using CompanyInfo = DemoCatalogue::CompanyInfo;
using LineInfo = DemoCatalogue::LineInfo;
using CityInfo = DemoCatalogue::CityInfo;
using DestinationInfo = DemoCatalogue::DestinationInfo;
using ReasonInfo = DemoCatalogue::ReasonInfo;
using KindInfo = DemoCatalogue::KindInfo;

// The leading numbers 1 to 3 are what the second field of each line below refers to. The city and
// state of each company also appear as a row of kCities, spelled the same way. The last field may
// be absent, which is not the same as the 0 of the second company.
constexpr CompanyInfo kCompanies[] = {
    {1, "Frigorífico Vale do Taquaral Ltda.", "4127", "Nova Andradina", "MS", 1},
    {2, "Carnes Serra Azul Indústria e Comércio S.A.", "3318", "Cáceres", "MT", 0},
    {3, "Cooperativa Agroindustrial Alto Araguaia", "5402", "Redenção", "PA", std::nullopt},
};

// Lines are named the way their plant names them: the work and the plant
// (or room), so the lines of different companies read apart in a list that
// shows names only. A name fits DESCRICAO (60 bytes) and the report's
// header box behind its "NNN - " prefix.
constexpr LineInfo kLines[] = {
    {101, 1, "Sala de Abate 1 - Planta Nova Andradina", 1, "M", "4127", "Planta Nova Andradina - Sala de Abate 1", 34,
     false, 40, ""},
    {102, 1, "Desossa - Planta Nova Andradina", 1, "D", "4127", "Planta Nova Andradina - Desossa", 0, false, 0, ""},
    {103, 1, "Sala de Abate 1 - 2º Turno - Planta Nova Andradina", 0, "M", nullptr, nullptr, 3, false, 40, ""},
    {201, 2, "Abate Bovinos - Unidade Cáceres", 1, "M", nullptr, nullptr, 30, false, 36, ""},
    {202, 2, "Graxaria - Unidade Cáceres", 1, "G", nullptr, nullptr, 0, false, 0, ""},
    {301, 3, "Abate Bovinos - Unidade Redenção - Sala 1", 1, "M", "5402", nullptr, 26, false, 48, ""},
    {302, 3, "Abate Bubalinos - Unidade Redenção - Sala 2", 1, "M", "5402", "Unidade Redenção - Sala 2", 7, true, 12,
     "B"},
    {303, 3, "Miúdos e Triparia - Unidade Redenção", 0, "T", nullptr, nullptr, 0, false, 0, ""},
};

// Grouped by state. The first row of the MS, MT and PA groups is the home city of company 1, 2 and
// 3 in turn.
constexpr CityInfo kCities[] = {
    {"Nova Andradina", "MS", "79750"},
    {"Ivinhema", "MS", "79740"},
    {"Bataguassu", "MS", "79780"},
    {"Naviraí", "MS", "79950"},
    {"Três Lagoas", "MS", "79600"},
    {"Aquidauana", "MS", "79200"},
    {"Coxim", "MS", "79400"},
    {"Cáceres", "MT", "78200"},
    {"Mirassol d'Oeste", "MT", "78280"},
    {"Pontes e Lacerda", "MT", "78250"},
    {"Barra do Garças", "MT", "78600"},
    {"Juína", "MT", "78320"},
    {"Água Boa", "MT", "78635"},
    {"Redenção", "PA", "68550"},
    {"Xinguara", "PA", "68555"},
    {"Marabá", "PA", "68500"},
    {"São Félix do Xingu", "PA", "68380"},
    {"Conceição do Araguaia", "PA", "68540"},
    {"Araguaína", "TO", "77800"},
    {"Gurupi", "TO", "77400"},
    {"Paraíso do Tocantins", "TO", "77600"},
    {"Rio Verde", "GO", "75900"},
    {"Jataí", "GO", "75800"},
    {"Mineiros", "GO", "75830"},
    {"São Miguel do Araguaia", "GO", "76590"},
    {"Ji-Paraná", "RO", "76900"},
    {"Ariquemes", "RO", "76870"},
    {"Paracatu", "MG", "38600"},
    {"Presidente Prudente", "SP", "19000"},
};

// The fourth field is not the row's number and follows an order of its own: row 3 has 4 and row 8
// has 3. The values present differ from each other, and row 6 has none. Rows 6 and 7 have a null
// text in the fifth field, so a reader must test it before use. The last field is set only for the
// three export rows.
constexpr DestinationInfo kDestinations[] = {
    {1, "UE", "Exportação União Europeia", 1, "UE", 3},
    {2, "CHN", "Exportação China", 2, "CHINA", 3},
    {3, "MI", "Mercado Interno", 4, "GERAL", std::nullopt},
    {4, "MIR", "Mercado Interno - Varejo Regional", 5, "GERAL", std::nullopt},
    {5, "SAN", "Abate Sanitário", 8, "SANIT", std::nullopt},
    {6, "GRX", "Graxaria (condenados)", std::nullopt, nullptr, std::nullopt},
    {7, "CNS", "Conserva", 6, nullptr, std::nullopt},
    {8, "HLL", "Exportação Halal", 3, "HALAL", 3},
};

// Each two-letter code here stands in exactly one of the three code lists further down, so a new
// reason needs a place in one of them as well. The final 1 or 0 agrees with those lists for
// animals: 1 for all the shown codes, 0 for both hidden ones. The permit codes mix the two, PD
// being the one with 0.
constexpr ReasonInfo kReasons[] = {
    {1, "Brinco ausente ou ilegível", "SB", 1},
    {2, "Sexo divergente do declarado na GTA", "DS", 1},
    {3, "Dentição acima da faixa etária declarada", "DI", 1},
    {4, "Lesão ou contusão constatada na recepção", "LC", 0},
    {5, "GTA com rasura ou dado ilegível", "GR", 1},
    {6, "Propriedade fora da lista habilitada", "PH", 1},
    {7, "Vacinação contra febre aftosa vencida", "FA", 1},
    {8, "Pendência de conferência documental", "PD", 0},
    {9, "Reclassificação interna do lote", "RL", 0},
};

// Free texts without number or code, unlike the reasons above; no code list refers to them.
constexpr const char* kSanitaryReasons[] = {
    "Suspeita de tuberculose (reagente positivo)",
    "Brucelose - reagente positivo",
    "Fratura ou contusão grave no transporte",
    "Caquexia",
    "Animal caído no desembarque",
};

// The letter is the animal's sex: kinds 1, 2, 3 and 6 are male, 4, 5 and 7 female. The buffalo
// pair stands at the end, so the males are not one unbroken run and have to be picked by letter,
// not by range.
constexpr KindInfo kKinds[] = {
    {1, "M", "Boi"},     {2, "M", "Novilho precoce"}, {3, "M", "Touro"},  {4, "F", "Vaca"},
    {5, "F", "Novilha"}, {6, "M", "Búfalo"},          {7, "F", "Búfala"},
};

constexpr const char* kMaleNames[] = {
    "José",    "João",      "Antônio",  "Francisco", "Carlos",    "Paulo",     "Pedro",    "Luiz",
    "Marcos",  "Sebastião", "Valdir",   "Osmar",     "Geraldo",   "Wanderley", "Adão",     "Ademir",
    "Juvenal", "Orlando",   "Reinaldo", "Edson",     "Aparecido", "Benedito",  "Donizete", "Nilton",
};

constexpr const char* kFemaleNames[] = {
    "Maria",   "Ana",   "Francisca", "Antônia",   "Aparecida", "Sônia",   "Rosângela", "Cleusa",
    "Marlene", "Neide", "Lurdes",    "Terezinha", "Helena",    "Cecília", "Dirce",     "Zilda",
};

// Bare surnames, without the particles "da", "de", "do" or "dos" that the next table carries.
constexpr const char* kSurnames[] = {
    "Silva",      "Santos",     "Oliveira", "Souza",     "Pereira",  "Costa",     "Rodrigues", "Almeida",
    "Nascimento", "Lima",       "Araújo",   "Fernandes", "Carvalho", "Gomes",     "Martins",   "Rocha",
    "Ribeiro",    "Alves",      "Monteiro", "Mendes",    "Barbosa",  "Freitas",   "Cardoso",   "Teixeira",
    "Moura",      "Cavalcante", "Dias",     "Castro",    "Campos",   "Vieira",    "Andrade",   "Nogueira",
    "Queiroz",    "Borges",     "Prado",    "Macedo",    "Tavares",  "Guimarães", "Batista",   "Fagundes",
};

// The first 32 surnames again, in the same order, with a particle where the name takes one: index
// 0 is "Silva" above and "da Silva" here. The last eight surnames have no counterpart, so an index
// into the longer table may run past the end of this one.
constexpr const char* kLastNames[] = {
    "da Silva",      "dos Santos", "de Oliveira", "de Souza",  "Pereira",     "da Costa",   "Rodrigues",  "de Almeida",
    "do Nascimento", "Lima",       "Araújo",      "Fernandes", "de Carvalho", "Gomes",      "Martins",    "da Rocha",
    "Ribeiro",       "Alves",      "Monteiro",    "Mendes",    "Barbosa",     "de Freitas", "Cardoso",    "Teixeira",
    "de Moura",      "Cavalcante", "Dias",        "de Castro", "Campos",      "Vieira",     "de Andrade", "Nogueira",
};

// Names alone, without the word "Fazenda" in front.
constexpr const char* kFarmNames[] = {
    "Santa Rita",
    "Boa Esperança",
    "São José",
    "Três Irmãos",
    "Bela Vista",
    "Santa Luzia",
    "Água Limpa",
    "Rio Bonito",
    "Pontal do Buriti",
    "Recanto das Araras",
    "Santo Antônio",
    "Nossa Senhora Aparecida",
    "Vale Verde",
    "Barra Mansa",
    "Capão Alto",
    "Serra Dourada",
    "Jatobá",
    "Ipê Amarelo",
    "Cabeceira do Cedro",
    "Lagoa Seca",
    "Morro Alto",
    "Porteira Velha",
    "Campo Belo",
    "Paraíso",
    "Estrela do Sul",
    "Brejão",
    "Mata Velha",
    "São Sebastião",
    "Córrego Fundo",
    "Alvorada",
    "Primavera",
    "Santa Clara",
    "Pedra Branca",
    "Buritizal",
    "Canaã",
    "Guarani",
    "Palmeiras",
    "Tapera",
    "Sucupira",
    "Aroeira",
};

// One string of more than 200 characters, far longer than the other names here; adjacent literals
// are joined, so the blank that ends each of the first two pieces is needed to keep the words
// apart.
constexpr const char* kLongRancherName =
    "Espólio de Sebastião Aparecido Nogueira de Queiroz Guimarães Fagundes, representado pela inventariante "
    "Maria Terezinha Nogueira de Queiroz Guimarães Fagundes, em condomínio com os herdeiros da Fazenda Pontal do "
    "Buriti e Anexos";

// Shares of five age bands that add up to 100; the running sums are 2, 20, 70, 95 and 100. A
// change to one share needs an opposite change in another to keep the total.
constexpr int kMaleBands[] = {2, 18, 50, 25, 5};
// Also five shares with a total of 100, but weighted to the later bands: the last two hold 60 here
// against 30 for males.
constexpr int kFemaleBands[] = {1, 9, 30, 35, 25};

}  // namespace

// Each span takes its length from its array, so an added row reaches callers without a count to
// update. The arrays last as long as the program, so a span may be kept.
std::span<const CompanyInfo> DemoCatalogue::Companies() { return kCompanies; }
std::span<const LineInfo> DemoCatalogue::Lines() { return kLines; }
std::span<const CityInfo> DemoCatalogue::Cities() { return kCities; }
std::span<const DestinationInfo> DemoCatalogue::Destinations() { return kDestinations; }
std::span<const ReasonInfo> DemoCatalogue::Reasons() { return kReasons; }

// QString values cannot be constexpr array elements like the tables above, so the list is a local
// static: built once, on the first call, and returned by reference from then on. The codes must be
// spelled as in kReasons.
const std::vector<QString>& DemoCatalogue::ShownAnimalReasons() {
  static const std::vector<QString> reasons{QStringLiteral("SB"), QStringLiteral("DS"), QStringLiteral("DI")};
  return reasons;
}

const std::vector<QString>& DemoCatalogue::HiddenAnimalReasons() {
  static const std::vector<QString> reasons{QStringLiteral("LC"), QStringLiteral("RL")};
  return reasons;
}

// Codes of reasons about papers, farm approval and vaccination rather than a single animal;
// together with the two lists above they cover all nine rows of kReasons.
const std::vector<QString>& DemoCatalogue::PermitReasons() {
  static const std::vector<QString> reasons{QStringLiteral("GR"), QStringLiteral("PH"), QStringLiteral("FA"),
                                            QStringLiteral("PD")};
  return reasons;
}

std::span<const char* const> DemoCatalogue::SanitaryReasons() { return kSanitaryReasons; }
std::span<const KindInfo> DemoCatalogue::Kinds() { return kKinds; }
std::span<const char* const> DemoCatalogue::MaleNames() { return kMaleNames; }
std::span<const char* const> DemoCatalogue::FemaleNames() { return kFemaleNames; }
std::span<const char* const> DemoCatalogue::Surnames() { return kSurnames; }
std::span<const char* const> DemoCatalogue::LastNames() { return kLastNames; }
std::span<const char* const> DemoCatalogue::FarmNames() { return kFarmNames; }
// A plain pointer to the joined literal, ended by a null character; the caller must not free it.
const char* DemoCatalogue::LongRancherName() { return kLongRancherName; }
// The position in the span is the band, so both sexes' tables must keep the same number of entries
// in the same order.
std::span<const int> DemoCatalogue::MaleAgeBands() { return kMaleBands; }
std::span<const int> DemoCatalogue::FemaleAgeBands() { return kFemaleBands; }

}  // namespace r01::hostdb
