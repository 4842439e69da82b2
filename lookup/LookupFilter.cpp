/*
 * Turns a column name, an operator and a typed value into the filter and ordering lines of a
 * lookup statement. FilterLine joins the two sides: the column goes through ColumnExpression, the
 * value through CaseValue and then Predicado, both under the same case option. The builders share
 * no state, so they can be called in any order.
 */
#include "lookup/LookupFilter.h"

namespace r01::lookup {

const QStringList& TLookupFilter::Operators() {
  static const QStringList operators{
      QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
      QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
      QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>"),
  };
  return operators;
}

QString TLookupFilter::QuoteIdentifier(const QString& name) {
  QString quoted = name;
  // Doubling comes before the enclosing quotes are added, or those would be doubled too: a"b
  // becomes "a""b".
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QString TLookupFilter::TrimBlanks(const QString& text) {
  qsizetype begin = 0;
  // The second loop stops at begin, so a text of blanks only gives an empty result. For " a b "
  // begin ends at 1 and end at 4, and mid(1, 3) keeps the inner blank.
  qsizetype end = text.size();
  while (begin < end && text.at(begin).unicode() <= 0x20) ++begin;
  while (end > begin && text.at(end - 1).unicode() <= 0x20) --end;
  return text.mid(begin, end - begin);
}

QString TLookupFilter::CaseValue(CaseOption option, const QString& text) {
  if (option == CaseOption::AsTyped) return text;
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    // Both tests look at u, the character as it came in. Letters outside a-z stay as they are:
    // "ação" becomes "AçãO".
    if (option == CaseOption::Upper && u >= u'a' && u <= u'z') c = QChar(char16_t(u - u'a' + u'A'));
    if (option == CaseOption::Lower && u >= u'A' && u <= u'Z') c = QChar(char16_t(u - u'A' + u'a'));
  }
  return out;
}

QString TLookupFilter::ColumnExpression(CaseOption option, const QString& column) {
  const QString quoted = QuoteIdentifier(column);
  switch (option) {
    case CaseOption::Upper: return QStringLiteral("Upper(") + quoted + u')';
    case CaseOption::Lower: return QStringLiteral("Lower(") + quoted + u')';
    case CaseOption::AsTyped: break;
  }
  return quoted;
}

QString TLookupFilter::Predicado(const QString& operador, const QString& valor) {
  QString value = TrimBlanks(valor);
  // Only the value's own quotes are doubled, before the literal's are put around it: D'Avila with
  // "Contendo" gives LIKE '%D''Avila%'.
  value.replace(u'\'', QStringLiteral("''"));
  if (operador == u"Contendo") return QStringLiteral("LIKE '%") + value + QStringLiteral("%' ");
  if (operador == u"Iniciado") return QStringLiteral("LIKE '") + value + QStringLiteral("%' ");
  if (operador == u"Finalizado") return QStringLiteral("LIKE '%") + value + QStringLiteral("' ");
  // The operator goes in as it stands, so it has to be one of the signs from Operators(). Numbers
  // are quoted as well: "<=" with 10 gives <= '10'.
  return operador + QStringLiteral(" '") + value + QStringLiteral("' ");
}

QString TLookupFilter::FilterLine(CaseOption option, const QString& column, const QString& operador,
                                  const QString& text) {
  return QStringLiteral("WHERE ") + ColumnExpression(option, column) + u' ' +
         Predicado(operador, CaseValue(option, text));
}

QString TLookupFilter::OrderLine(const QString& column) {
  return QStringLiteral("ORDER BY ") + QuoteIdentifier(column);
}

}  // namespace r01::lookup
