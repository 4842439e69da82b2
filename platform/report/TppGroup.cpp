/*
 * Builds a group with its two bands, named from Name because the name argument has already been
 * moved into the base.
 */
#include "platform/report/TppGroup.h"

namespace r01::report {

TppGroup::TppGroup(TppReport& report, QString name)
    : TppComponent(std::move(name)),
      report_(report),
      header_(std::make_unique<TppBand>(report, BandKind::GroupHeader, Name + QStringLiteral("Header"), this)),
      footer_(std::make_unique<TppBand>(report, BandKind::GroupFooter, Name + QStringLiteral("Footer"), this)) {}

TppGroup::~TppGroup() = default;

}  // namespace r01::report
