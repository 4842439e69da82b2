#pragma once
// A caller's statement wrapped for a lookup dialog. The dialog never parses
// the caller's text: it wraps it in an outer SELECT and adds its own clauses
// in two slots marked by comments, so each can be replaced on its own:
//
//   <opening>                      "SELECT * FROM ("
//   <the caller's statement>       unchanged, possibly several lines
//   <closing>                      ")"
//   /* Clausula WHERE */           the filter marker
//   [filter line]                  replaced by each search
//   /* Clausula ORDER BY */        the ordering marker
//   [tail lines]                   an ordering line, or a condition that
//                                  continues the filter
//
// The slots are held apart, so whatever a filter line contains (even the
// marker texts inside a literal) cannot move the other slot. Lines() gives
// the statement as the list of lines a query runs.

#include <QString>
#include <QStringList>

namespace r01::lookup {

/// A wrapped lookup statement with a filter slot and a tail slot.
class TLookupStatement {
 public:
  /// The filter marker comment, "/* Clausula WHERE */".
  static const QString& FilterMarker();
  /// The ordering marker comment, "/* Clausula ORDER BY */".
  static const QString& OrderMarker();

  /// An empty statement (no lines at all).
  TLookupStatement() = default;
  /// sql wrapped between opening and closing, both slots empty.
  TLookupStatement(QString opening, QString sql, QString closing);

  /// Puts line after the filter marker (an empty text empties the slot).
  void SetFilter(const QString& line) { filter_ = line; }
  /// The filter line, empty when none.
  const QString& Filter() const { return filter_; }
  /// Replaces the lines after the ordering marker.
  void SetTail(const QStringList& lines) { tail_ = lines; }
  /// The lines after the ordering marker.
  const QStringList& Tail() const { return tail_; }

  /// The statement line by line; empty for a default-constructed statement.
  QStringList Lines() const;

 private:
  QString opening_;
  QString sql_;
  QString closing_;
  QString filter_;
  QStringList tail_;
  bool wrapped_ = false;
};

}  // namespace r01::lookup
