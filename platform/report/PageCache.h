#pragma once
// The page cache: every page of a generated report as a list of drawing
// commands, so that devices only paint and never lay out again.
//
// Operations. The engine appends pages and commands; devices and the
// viewer read them. Texts, fonts, images and item names are held once in
// tables and referred to by id from the 40-byte commands: a font or an item
// name is interned (the same FontStyle or name gives the same id), an image
// is stored once per QImage (keyed by its cacheKey, so a logo printed on
// every page is kept and embedded once), a text is stored per command
// (QString sharing keeps a label's caption in one copy).
//
// Invariants. Every id in a command names an entry of its table; pages
// are never reordered; all pages share one size. Clear() empties
// everything.
//
// Costs. Appending is amortised O(1); interning a font or a name is linear
// in the (small) number of distinct fonts and O(1) for names.

#include "platform/report/DrawCommand.h"
#include "platform/report/ReportTypes.h"

#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <vector>

namespace r01::report {

/// Generated pages as drawing commands.
class PageCache {
 public:
  /// An empty cache.
  PageCache();

  /// Drops every page and table.
  void Clear();
  /// Sets the size of every page, in mm.
  void SetPageSize(QSizeF mm) { pageSize_ = mm; }
  /// The size of every page, in mm.
  QSizeF PageSize() const { return pageSize_; }

  /// Number of pages.
  int PageCount() const { return static_cast<int>(pages_.size()); }
  /// The commands of page i (from 0), in painting order; throws ReportError when out of range.
  const std::vector<DrawCommand>& Commands(int page) const;

  /// The text a Text command draws.
  const QString& Text(const DrawCommand& c) const { return texts_[c.ref]; }
  /// The name of the item that drew a command ("" for none).
  const QString& Source(const DrawCommand& c) const { return sources_[c.source]; }
  /// The font with the given id.
  const FontStyle& Font(quint16 id) const { return fonts_[id]; }
  /// Number of fonts in the table.
  int FontCount() const { return static_cast<int>(fonts_.size()); }
  /// The image with the given id.
  const QImage& Image(quint32 id) const { return images_[id]; }
  /// Number of distinct images held.
  int ImageCount() const { return static_cast<int>(images_.size()); }

  /// Starts a new, empty page; returns its index.
  int AddPage();
  /// The id of a font, adding it when new.
  quint16 InternFont(const FontStyle& f);
  /// The id of an item name, adding it when new.
  quint16 InternSource(const QString& name);
  /// The id of an image, storing it once per QImage::cacheKey().
  quint32 InternImage(const QImage& image);
  /// Stores a text for a command; returns its id.
  quint32 AddText(const QString& text);
  /// Appends a command to page i.
  void Append(int page, const DrawCommand& c);

 private:
  QSizeF pageSize_;                              // mm
  std::vector<std::vector<DrawCommand>> pages_;  // commands per page
  std::vector<QString> texts_;                   // by text id
  std::vector<FontStyle> fonts_;                 // by font id
  size_t lastFont_ = 0;                          // the font interned last
  std::vector<QString> sources_;                 // item names by id; 0 is ""
  QHash<QString, quint16> sourceIds_;            // item name to id
  std::vector<QImage> images_;                   // by image id
  QHash<qint64, quint32> imageIds_;              // QImage::cacheKey to id
};

}  // namespace r01::report
