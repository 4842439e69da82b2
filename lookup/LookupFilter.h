#pragma once
// The pieces of SQL the lookup dialogs write for a search or an ordering.
//
// Safety: a value the user typed only ever reaches SQL as a text literal with
// every single quote doubled, and a column name only ever as a quoted
// identifier with every double quote doubled, so neither can end its token
// early, whatever it holds ("--", "/*", quotes, line breaks stay inside it).
//
// Case options change the value's 26 unaccented letters only (a-z or A-Z);
// the column side goes through the database's Upper/Lower, which may change
// more letters than that.
//
// Every function is pure and linear in the length of its input.

#include <QString>
#include <QStringList>

namespace r01::lookup {

/// How the searched column and the value are compared.
enum class CaseOption {
  Upper,    ///< Upper(column) against the value with a-z in capitals
  Lower,    ///< Lower(column) against the value with A-Z in small letters
  AsTyped,  ///< the column against the value as typed
};

/// Builders of the filter and ordering lines of a lookup statement.
class TLookupFilter {
 public:
  /// The nine comparison choices in the order the dialogs list them:
  /// "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>".
  static const QStringList& Operators();

  /// name as a quoted identifier: enclosed in double quotes, each double
  /// quote inside doubled.
  static QString QuoteIdentifier(const QString& name);
  /// text without its leading and trailing blanks and control characters
  /// (every character up to U+0020).
  static QString TrimBlanks(const QString& text);
  /// text with the case option applied to its unaccented letters only.
  static QString CaseValue(CaseOption option, const QString& text);
  /// The column side of a filter: Upper("name"), Lower("name") or "name".
  static QString ColumnExpression(CaseOption option, const QString& column);

  /// The comparison part of a filter line for an operator and a value. The
  /// value is trimmed (TrimBlanks) and its single quotes doubled; by operator:
  /// "Contendo": LIKE '%v%' ; "Iniciado": LIKE 'v%' ; "Finalizado": LIKE '%v' ;
  /// any other text: the operator, a blank and 'v'. Every result ends with a
  /// blank. A '%' or '_' in the value acts as a LIKE wildcard.
  static QString Predicado(const QString& operador, const QString& valor);

  /// The whole filter line: "WHERE " + ColumnExpression + " " +
  /// Predicado(operador, CaseValue(option, text)).
  static QString FilterLine(CaseOption option, const QString& column, const QString& operador, const QString& text);

  /// "ORDER BY " and the quoted column name.
  static QString OrderLine(const QString& column);
};

}  // namespace r01::lookup
