/*
 * Recolours a cell without drawing its content itself: the base delegate always does that, given
 * either the untouched option or a copy carrying the handler's colours.
 */
#include "framework/CellDrawDelegate.h"

#include <QPainter>

namespace r01::framework {

TCellDrawDelegate::TCellDrawDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

std::optional<CellColours> TCellDrawDelegate::Colours(const QModelIndex& index, bool selected) const {
  if (!OnCustomDrawCell) return std::nullopt;
  return OnCustomDrawCell(index, selected);
}

void TCellDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  const std::optional<CellColours> colours = Colours(index, selected);
  if (!colours) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem styled = option;
  // Left on, these flags would bring the style's highlight and focus frame over the fill, and the
  // highlighted-text colour in place of the two set below.
  styled.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  if (colours->background) painter->fillRect(option.rect, *colours->background);
  styled.palette.setColor(QPalette::Text, colours->text);
  styled.palette.setColor(QPalette::WindowText, colours->text);
  QStyledItemDelegate::paint(painter, styled, index);
}

}  // namespace r01::framework
