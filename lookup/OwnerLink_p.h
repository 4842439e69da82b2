#pragma once
// Ownership of a top-level window by a plain object. Qt lets only a widget
// be a widget's parent, yet the module's application object (a plain
// QObject) owns the module-wide windows. The link is a child of the owner
// that holds the window: deleting the owner (or the link) deletes the
// window; deleting the window first leaves the link empty, and the owner
// deletes the empty link in its turn.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace r01::lookup {

/// A child of an owner that deletes a window with it.
class TOwnerLink : public QObject {
 public:
  /// Makes owner own window (owner may be nullptr: then nothing is linked
  /// and the caller keeps the window).
  static void Link(QWidget* window, QObject* owner);
  /// Deletes the window if it still exists.
  ~TOwnerLink() override;

 private:
  TOwnerLink(QWidget* window, QObject* owner);
  QPointer<QWidget> window_;
};

}  // namespace r01::lookup
