/*
 * Keeps the parameters in a small list searched linearly without regard to case, and reads the
 * time limits out of it. Seconds joins the two halves: Find tells an absent limit from a present
 * one, and ParseSeconds checks the text.
 */
#include "platform/data/ConnectionParams.h"

#include "platform/data/DataError.h"

#include <algorithm>

namespace r01::data {

std::optional<int> ConnectionParams::ParseSeconds(const QString& text) {
  // At most seven digits keeps the number within int before the range check.
  if (text.isEmpty() || text.size() > 7 ||
      !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return std::nullopt;
  const int seconds = text.toInt();
  // Seven digits still allow more than the maximum: "1000000" passes, "1000001" is refused, and
  // "0000010" gives 10.
  if (seconds > kMaxLimitSeconds) return std::nullopt;
  return seconds;
}

QString ConnectionParams::SecondsForm() {
  return QStringLiteral("a whole number of seconds from 0 (no limit) to %1").arg(kMaxLimitSeconds);
}

QString ConnectionParams::WhereSet(const Limit& limit) {
  return QStringLiteral("%1 in r01.conf, --%2").arg(QLatin1String(limit.name), QLatin1String(limit.option));
}

int ConnectionParams::Seconds(const Limit& limit) const {
  const std::optional<QString> text = Find(QLatin1String(limit.name));
  // Only an absent parameter gets the default; one present with an empty text fails to parse and
  // throws.
  if (!text) return limit.defaultSeconds;
  const std::optional<int> seconds = ParseSeconds(*text);
  if (!seconds)
    throw ConnectionError(QStringLiteral("The connection parameter %1 must be %2, not '%3'")
                              .arg(QLatin1String(limit.name), SecondsForm(), *text));
  return *seconds;
}

std::optional<QString> ConnectionParams::Find(const QString& name) const {
  for (const auto& [k, v] : items_)
    if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
  return std::nullopt;
}

// Absent and empty look alike here; use Find or Has to tell them apart.
QString ConnectionParams::Value(const QString& name) const { return Find(name).value_or(QString()); }

bool ConnectionParams::Set(const QString& name, const QString& value) {
  for (auto& [k, v] : items_) {
    if (k.compare(name, Qt::CaseInsensitive) == 0) {
      if (v == value) return false;
      // The pair keeps its place and the spelling of its name from the first Set, so there is one
      // entry per name whatever the case.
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
