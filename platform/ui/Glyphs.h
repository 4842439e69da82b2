#pragma once
// The module's button glyphs, drawn in code so no image files travel with
// it: close, print, preview and the four page moves. Each icon carries a
// normal and a disabled (grey) form, as tool-bar buttons need; icons are
// drawn once per size and kept.

#include <QIcon>

namespace r01::ui {

/// The glyphs of the module's speed buttons.
class Glyphs {
 public:
  /// The glyph kinds.
  enum class Kind { Close, Print, Preview, FirstPage, PriorPage, NextPage, LastPage };
  /// The icon of a kind.
  static QIcon Icon(Kind kind);
};

}  // namespace r01::ui
