#include "ConnectionParams.h"

namespace r01::data {

std::optional<QString> ConnectionParams::Find(const QString& name) const {
  for (const auto& [k, v] : items_)
    if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
  return std::nullopt;
}

QString ConnectionParams::Value(const QString& name) const { return Find(name).value_or(QString()); }

bool ConnectionParams::Set(const QString& name, const QString& value) {
  for (auto& [k, v] : items_) {
    if (k.compare(name, Qt::CaseInsensitive) == 0) {
      if (v == value) return false;
      v = value;
      return true;
    }
  }
  items_.emplace_back(name, value);
  return true;
}

bool ConnectionParams::Remove(const QString& name) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->first.compare(name, Qt::CaseInsensitive) == 0) {
      items_.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace r01::data
