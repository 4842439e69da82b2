#pragma once
// A single database value: null, whole number, floating-point number, text,
// date-time or binary. It is what parameters hold, what fields read and what
// the row sets store, one Value per cell. Comparison orders nulls first and
// compares whole and floating-point numbers by their numeric value, so a
// mixed numeric column sorts as numbers.

#include "platform/data/DateTime.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>

namespace r01::data {

/// One database value of a known kind.
class Value {
 public:
  /// The kinds a value can hold.
  enum class Kind { Null, Integer, Float, Text, DateTime, Blob };

  /// A null value.
  Value() = default;
  /// A whole number.
  static Value integer(std::int64_t v) { return Value(Storage(std::in_place_index<1>, v)); }
  /// A floating-point number.
  static Value real(double v) { return Value(Storage(std::in_place_index<2>, v)); }
  /// A text.
  static Value text(QString v) { return Value(Storage(std::in_place_index<3>, std::move(v))); }
  /// A date-time.
  static Value dateTime(TDateTime v) { return Value(Storage(std::in_place_index<4>, DateTimeBox{v})); }
  /// A binary value.
  static Value blob(QByteArray v) { return Value(Storage(std::in_place_index<5>, std::move(v))); }

  /// The kind held.
  Kind kind() const { return static_cast<Kind>(v_.index()); }
  /// True when the value is null.
  bool isNull() const { return v_.index() == 0; }
  /// True for whole and floating-point numbers.
  bool isNumber() const { return v_.index() == 1 || v_.index() == 2; }
  /// True for a text of no characters (which Oracle reads as NULL).
  bool isEmptyText() const {
    const QString* t = std::get_if<3>(&v_);
    return t && t->isEmpty();
  }
  /// Bytes of the heap buffer a text or blob holds on its own: its capacity
  /// (UTF-16 code units for a text) plus kBufferOverhead. 0 for the other
  /// kinds, an empty value and a buffer shared with another value (an
  /// interned text, a copied cell), which is held once wherever it is.
  qsizetype ownBufferBytes() const {
    if (const QString* t = std::get_if<3>(&v_))
      return t->isDetached() ? t->capacity() * qsizetype(sizeof(QChar)) + kBufferOverhead : 0;
    if (const QByteArray* b = std::get_if<5>(&v_)) return b->isDetached() ? b->capacity() + kBufferOverhead : 0;
    return 0;
  }
  /// What a heap buffer costs beside its contents: Qt's header (16 bytes),
  /// the terminator and the allocator's bookkeeping and rounding.
  static constexpr qsizetype kBufferOverhead = 32;

  /// The value as a whole number; floats are truncated, text is parsed.
  /// Throws ConversionError when it cannot be read as one; null gives 0.
  std::int64_t toInteger() const;
  /// The value as a double; text is parsed with '.' as decimal separator;
  /// a date-time gives its day count. Throws ConversionError otherwise; null gives 0.
  double toFloat() const;
  /// The value as text: numbers in shortest round-trip form with '.',
  /// date-times in canonical form, blobs as their bytes read as Latin-1.
  /// Null gives an empty text.
  QString toText() const;
  /// The value as a TDateTime: numbers are day counts, text must be in the
  /// canonical form. Throws ConversionError otherwise; null gives 0.
  TDateTime toDateTime() const;
  /// The value as bytes: text gives its UTF-8 form. Null gives empty bytes.
  QByteArray toBlob() const;

  /// Three-way comparison for sorting: nulls first, numbers by value,
  /// date-times by value, text by UTF-16 code units, blobs bytewise.
  /// Values of unrelated kinds order by kind.
  static int compare(const Value& a, const Value& b);

  /// Equality of kind-and-content; numbers compare by value.
  friend bool operator==(const Value& a, const Value& b) { return compare(a, b) == 0; }

  /// Shortest text that reads back as the same double, with '.' (e.g. "0.1", "15", "-2.5e-07").
  static QString formatDouble(double v);

 private:
  struct DateTimeBox {
    double v;
  };
  using Storage = std::variant<std::monostate, std::int64_t, double, QString, DateTimeBox, QByteArray>;
  explicit Value(Storage s) : v_(std::move(s)) {}
  Storage v_;
};

}  // namespace r01::data
