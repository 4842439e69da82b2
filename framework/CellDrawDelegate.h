#pragma once
// Custom cell drawing for a grid: before a cell is drawn, OnCustomDrawCell
// may choose its text colour and background. The cell's rectangle is filled
// with the chosen background first, then the cell's content is drawn as
// usual with the chosen text colour; the view's own selection highlight is
// not drawn over it, so the handler's colours are what shows.

#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace r01::framework {

/// Colours a handler picks for one cell.
struct CellColours {
  QColor text;                       ///< the text colour
  std::optional<QColor> background;  ///< the background; none keeps the grid's own
};

/// An item delegate with a cell-drawing hook.
class TCellDrawDelegate : public QStyledItemDelegate {
 public:
  /// A delegate without a handler (cells draw as usual).
  explicit TCellDrawDelegate(QObject* parent = nullptr);

  /// Picks the colours of a cell; selected tells whether the cell's row is
  /// the grid's selected row. Must not throw.
  std::function<CellColours(const QModelIndex& index, bool selected)> OnCustomDrawCell;

  /// The colours the handler picks for index (nothing without a handler).
  std::optional<CellColours> Colours(const QModelIndex& index, bool selected) const;

  /// Fills the background and draws the content with the handler's colours.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace r01::framework
