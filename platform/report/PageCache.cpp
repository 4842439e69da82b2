/*
 * Fills and resets the tables that drawing commands point into. A page is added first; each
 * command's font, item name, text or image is then turned into an id, and the command carrying
 * those ids is appended to its page. Ids are positions in vectors that only grow until Clear(), so
 * an id keeps its meaning until then.
 */
#include "platform/report/PageCache.h"

#include "platform/report/ReportError.h"

#include <limits>

namespace r01::report {

PageCache::PageCache() { Clear(); }

void PageCache::Clear() {
  pages_.clear();
  texts_.clear();
  fonts_.clear();
  lastFont_ = 0;
  sources_.clear();
  sourceIds_.clear();
  images_.clear();
  imageIds_.clear();
  // Id 0 of the name table is "no item".
  sources_.emplace_back();
  // Makes InternSource() answer 0 for an empty name instead of adding a second empty entry.
  sourceIds_.insert(QString(), 0);
}

const std::vector<DrawCommand>& PageCache::Commands(int page) const {
  if (page < 0 || page >= PageCount())
    throw ReportError(
        QStringLiteral("Page %1 does not exist; the report has %2 page(s)").arg(page + 1).arg(PageCount()));
  return pages_[static_cast<size_t>(page)];
}

int PageCache::AddPage() {
  pages_.emplace_back();
  return PageCount() - 1;
}

quint16 PageCache::InternFont(const FontStyle& f) {
  // Spares the scan when the same font is asked for repeatedly; the size test is needed because
  // lastFont_ is 0 while the table is still empty.
  if (lastFont_ < fonts_.size() && fonts_[lastFont_].SameAs(f)) return static_cast<quint16>(lastFont_);
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].SameAs(f)) return static_cast<quint16>(lastFont_ = i);
  // Id 65535 is the last that fits; with 65536 entries the next cast would wrap to 0.
  if (fonts_.size() > std::numeric_limits<quint16>::max())
    throw ReportError(QStringLiteral("Too many distinct fonts in one report"));
  fonts_.push_back(f);
  lastFont_ = fonts_.size() - 1;
  return static_cast<quint16>(lastFont_);
}

quint16 PageCache::InternSource(const QString& name) {
  auto it = sourceIds_.constFind(name);
  if (it != sourceIds_.constEnd()) return it.value();
  if (sources_.size() > std::numeric_limits<quint16>::max())
    throw ReportError(QStringLiteral("Too many named items in one report"));
  const auto id = static_cast<quint16>(sources_.size());
  sources_.push_back(name);
  sourceIds_.insert(name, id);
  return id;
}

quint32 PageCache::InternImage(const QImage& image) {
  auto it = imageIds_.constFind(image.cacheKey());
  if (it != imageIds_.constEnd()) return it.value();
  const auto id = static_cast<quint32>(images_.size());
  images_.push_back(image);
  imageIds_.insert(image.cacheKey(), id);
  return id;
}

quint32 PageCache::AddText(const QString& text) {
  texts_.push_back(text);
  return static_cast<quint32>(texts_.size() - 1);
}

void PageCache::Append(int page, const DrawCommand& c) { pages_[static_cast<size_t>(page)].push_back(c); }

}  // namespace r01::report
