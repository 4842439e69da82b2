/*
 * Ties a window's life to a plain QObject through a child object whose destructor deletes the
 * window.
 */
#include "lookup/OwnerLink_p.h"

namespace r01::lookup {

void TOwnerLink::Link(QWidget* window, QObject* owner) {
  if (window && owner) new TOwnerLink(window, owner);
}

TOwnerLink::TOwnerLink(QWidget* window, QObject* owner) : QObject(owner), window_(window) {}

// The QPointer turns null once the window is gone, so it is not deleted twice.
TOwnerLink::~TOwnerLink() { delete window_.data(); }

}  // namespace r01::lookup
