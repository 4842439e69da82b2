#pragma once
// The style of a lookup dialog: a plain list, or a list with the search panel.

namespace r01::lookup {

/// Lookup dialog styles; the ordinal is what the dialogs keep in their Tag.
enum pgStyle {
  pgSingle = 0,      ///< list only: no search panel, no search command
  pgWordSearch = 1,  ///< list with the search panel
};

}  // namespace r01::lookup
