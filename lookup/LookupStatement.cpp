/*
 * Keeps a caller's statement and its two changing slots as separate texts and joins them only in
 * Lines(), so replacing one slot leaves the other alone.
 */
#include "lookup/LookupStatement.h"

namespace r01::lookup {

const QString& TLookupStatement::FilterMarker() {
  static const QString marker = QStringLiteral("/* Clausula WHERE */");
  return marker;
}

const QString& TLookupStatement::OrderMarker() {
  static const QString marker = QStringLiteral("/* Clausula ORDER BY */");
  return marker;
}

TLookupStatement::TLookupStatement(QString opening, QString sql, QString closing)
    : opening_(std::move(opening)), sql_(std::move(sql)), closing_(std::move(closing)), wrapped_(true) {}

QStringList TLookupStatement::Lines() const {
  if (!wrapped_) return {};
  // Both markers are there even with empty slots: five lines then, seven with a filter and a
  // one-line tail.
  QStringList lines{opening_, sql_, closing_, FilterMarker()};
  if (!filter_.isEmpty()) lines << filter_;
  lines << OrderMarker() << tail_;
  return lines;
}

}  // namespace r01::lookup
