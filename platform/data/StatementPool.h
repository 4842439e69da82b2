#pragma once
// Prepared statements kept between the short-lived queries of one physical
// connection.
//
// Operations. A query that goes away, or changes its text, hands its
// prepared statement and its translation to the pool (Keep) under its
// Oracle text; the next query with the same text on the same connection
// takes them back (Take) instead of translating and preparing again. A
// taken statement leaves the pool, so two queries open at once never share
// one; the second prepares its own.
//
// Invariants. A kept statement is reset (it holds no lock and no row) and
// belongs to the physical connection the pool belongs to: the connection
// clears the pool before it closes, so nothing outlives its handle. A text
// carrying a secret (a role password) is never kept. At most Capacity
// statements are kept; keeping one more drops the least recently kept.
//
// Costs. Keep and Take search the kept texts linearly (a handful at most);
// a hit saves the translation and the engine's prepare, which cost far
// more than the statement's run for small statements run once per row.

#include "platform/data/Dialect.h"
#include "platform/data/Driver.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace r01::data {

/// The prepared statements of one physical connection not in use by a query.
class StatementPool {
 public:
  /// Most statements kept at once.
  static constexpr std::size_t Capacity = 16;

  /// A statement with the translation it was prepared from.
  struct Entry {
    QString text;  ///< the Oracle text, as the query holds it
    TranslatedStatement translated;
    std::unique_ptr<DriverStatement> statement;
  };

  /// Keeps statement, prepared from translated for the Oracle text, for the
  /// next query with that text. Resets it first; a text holding a secret is
  /// dropped instead, as is the statement when keeping it fails (memory).
  /// Never throws.
  void Keep(const QString& text, TranslatedStatement translated, std::unique_ptr<DriverStatement> statement) noexcept;
  /// The kept statement for text, removed from the pool; nothing when none is kept.
  std::optional<Entry> Take(const QString& text);
  /// Drops every kept statement (before the connection closes). Never throws.
  void Clear() noexcept;
  /// Number of statements kept now.
  std::size_t Size() const { return entries_.size(); }

 private:
  std::vector<Entry> entries_;  // least recently kept first
};

}  // namespace r01::data
