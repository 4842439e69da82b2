#pragma once
// The fixed reference data of a demo day: companies and their production
// lines, cities with their postal-code prefixes, slaughter destinations,
// disqualification and sanitary-slaughter reasons, cattle kinds, the name
// pools people, ranches and farms are drawn from, and the age-band weights
// of the permits. The data is constant and lives for the whole program;
// the generator walks it in order and draws from it, so the order of every
// table is part of what a seed writes and must not change.

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace r01::hostdb {

/// Reference tables of the demo-day generator.
class DemoCatalogue {
 public:
  /// A company (NORVA_FIS.EMPRESA).
  struct CompanyInfo {
    int code;                               ///< CODIGO_EMPRESA
    const char* name;                       ///< RAZAO_SOCIAL
    const char* sif;                        ///< inspection number
    const char* city;                       ///< seat city
    const char* uf;                         ///< seat state
    std::optional<int> printsEmissionDate;  ///< NORVA_PEC.PARAMETROS row, when the company has one
  };

  /// A production line (NORVA_PCP.LINHA_PRODUCAO) and how the day uses it.
  struct LineInfo {
    int id;                    ///< ID_LINHA_PRODUCAO
    int company;               ///< owning company's code
    const char* description;   ///< DESCRICAO
    int active;                ///< ATIVA (1 or 0)
    const char* process;       ///< 'M' slaughter; others are processes the report does not offer
    const char* sif;           ///< nullptr: none
    const char* place;         ///< nullptr: none
    int lotWeight;             ///< share of the day's lots (0: the line slaughters nothing)
    bool buffalo;              ///< slaughters buffalo rather than cattle
    int corrals;               ///< corrals the line's lots are spread over
    const char* corralPrefix;  ///< text in front of a corral's number
  };

  /// A city (NORVA_FIN.CIDADE) and its postal codes.
  struct CityInfo {
    const char* name;       ///< DESCRICAO
    const char* uf;         ///< state
    const char* cepPrefix;  ///< five digits; every city has <prefix>000, every other one also <prefix>970
  };

  /// A slaughter destination (NORVA_PEC.DESTINO_ABATE).
  struct DestinationInfo {
    int id;                             ///< ID_DESTINO_ABATE
    const char* code;                   ///< SIGLA
    const char* description;            ///< DESCRICAO
    std::optional<int> priority;        ///< PRIORIDADE
    const char* classification;         ///< nullptr: none (the report leaves such destinations out)
    std::optional<int> disqualifiedTo;  ///< where disqualified animals go instead
  };

  /// A disqualification reason (NORVA_PEC.MOTIVO_DESCLASSIFICACAO).
  struct ReasonInfo {
    int code;                 ///< CODIGO
    const char* description;  ///< DESCRICAO
    const char* sigla;        ///< SIGLA, what records carry
    int visibleInCorral;      ///< VISIB_CURRAL (1 or 0)
  };

  /// A cattle kind (NORVA_PEC.ESPECIE_GADO).
  struct KindInfo {
    int id;                   ///< ID_ESPECIE_GADO
    const char* sex;          ///< "M" or "F"
    const char* description;  ///< DESCRICAO
  };

  /// Index in Lines() of line 101, which carries the showcase lots.
  static constexpr int kShowcaseLine = 0;
  /// Id of the sanitary-slaughter destination.
  static constexpr int kSanitaryDestination = 5;
  /// A postal code no NORVA_FIN.CEP row holds: the one farm carrying it drops
  /// out of the report, as a farm whose code resolves to no city must.
  static constexpr const char* kDanglingCep = "78999999";

  /// The three companies.
  static std::span<const CompanyInfo> Companies();
  /// Every production line of every company.
  static std::span<const LineInfo> Lines();
  /// The cities farms lie in.
  static std::span<const CityInfo> Cities();
  /// The slaughter destinations.
  static std::span<const DestinationInfo> Destinations();
  /// The disqualification reasons.
  static std::span<const ReasonInfo> Reasons();
  /// Reasons of disqualified animals that the corral report shows.
  static const std::vector<QString>& ShownAnimalReasons();
  /// Reasons of disqualified animals that the corral report hides.
  static const std::vector<QString>& HiddenAnimalReasons();
  /// Reasons of disqualified permits.
  static const std::vector<QString>& PermitReasons();
  /// Sanitary-slaughter reasons; their ids count from 1 in this order.
  static std::span<const char* const> SanitaryReasons();
  /// The cattle kinds.
  static std::span<const KindInfo> Kinds();
  /// First names of men.
  static std::span<const char* const> MaleNames();
  /// First names of women.
  static std::span<const char* const> FemaleNames();
  /// Family names as they stand in the middle of a full name.
  static std::span<const char* const> Surnames();
  /// Family names as they close a full name, some with their particle.
  static std::span<const char* const> LastNames();
  /// Names of farms and ranches.
  static std::span<const char* const> FarmNames();
  /// The estate whose name is longer than the report's column.
  static const char* LongRancherName();
  /// Age bands of the permits (FAIXA1..5), as weights, for males.
  static std::span<const int> MaleAgeBands();
  /// Age bands of the permits (FAIXA1..5), as weights, for females.
  static std::span<const int> FemaleAgeBands();
};

}  // namespace r01::hostdb
