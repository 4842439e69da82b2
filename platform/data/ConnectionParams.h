#pragma once
// The parameter list of a connection: NAME=VALUE pairs in insertion order,
// names compared without case. Database, User_Name and Password are the
// standard ones; any other name (such as "DEFAULT COMPANY") rides along.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace r01::data {

/// Ordered, case-insensitive list of connection parameters.
class ConnectionParams {
 public:
  /// The value of name, or an empty text when absent.
  QString Value(const QString& name) const;
  /// The value of name, or nothing when absent.
  std::optional<QString> Find(const QString& name) const;
  /// True when name is present.
  bool Has(const QString& name) const { return Find(name).has_value(); }
  /// Sets name to value (added at the end when absent); true when anything changed.
  bool Set(const QString& name, const QString& value);
  /// Removes name; true when it was present.
  bool Remove(const QString& name);
  /// The pairs in order.
  const std::vector<std::pair<QString, QString>>& Items() const { return items_; }

 private:
  std::vector<std::pair<QString, QString>> items_;
};

}  // namespace r01::data
