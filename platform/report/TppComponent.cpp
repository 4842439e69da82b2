/*
 * Holds a component's name and joins it with the subclass's TypeName() into one label for
 * messages.
 */
#include "platform/report/TppComponent.h"

namespace r01::report {

TppComponent::TppComponent(QString name) : Name(std::move(name)) {}

TppComponent::~TppComponent() = default;

QString TppComponent::Describe() const {
  return QStringLiteral("%1 (%2)").arg(Name.isEmpty() ? QStringLiteral("<unnamed>") : Name, TypeName());
}

}  // namespace r01::report
