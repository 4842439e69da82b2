#include "platform/data/StatementPool.h"

namespace r01::data {

void StatementPool::Keep(const QString& text, TranslatedStatement translated,
                         std::unique_ptr<DriverStatement> statement) noexcept {
  if (!statement) return;
  try {
    // A statement with a secret in its text (SET ROLE ... IDENTIFIED BY) is
    // not worth keeping and its text is not kept beyond its query.
    if (Dialect::maskSecrets(text) != text) return;
    statement->Reset();
    if (entries_.size() >= Capacity) entries_.erase(entries_.begin());
    entries_.push_back(Entry{text, std::move(translated), std::move(statement)});
  } catch (...) {
    // Dropped: the statement is finalized as it goes out of scope.
  }
}

std::optional<StatementPool::Entry> StatementPool::Take(const QString& text) {
  for (auto it = entries_.end(); it != entries_.begin();) {
    --it;
    if (it->text == text) {
      Entry entry = std::move(*it);
      entries_.erase(it);
      return entry;
    }
  }
  return std::nullopt;
}

void StatementPool::Clear() noexcept { entries_.clear(); }

}  // namespace r01::data
