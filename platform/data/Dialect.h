#pragma once
// A dialect turns a statement written in Oracle SQL into its engine's
// spelling just before it is prepared. It works on tokens (SqlTokenizer),
// so string literals and comments pass through untouched, and it rewrites
// the :name parameters into the engine's numbered placeholders, one number
// per distinct name. The result keeps a map from engine-text offsets back
// to the original text, so an engine's error position can be reported
// against the statement the caller wrote.

#include <QSet>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace r01::data {

/// The host database objects a dialect must recognise: schema names, the
/// qualified names of stored routines ("SCHEMA.ROUTINE" or
/// "SCHEMA.PACKAGE.ROUTINE") and of the tables private to each session
/// ("SCHEMA.TABLE"), all upper-case.
struct DialectCatalog {
  QSet<QString> schemas;        ///< e.g. "NORVA_PEC"
  QSet<QString> routines;       ///< e.g. "NORVA_PEC.PKG_LOTE_ABATE.CURRAIS"
  QSet<QString> sessionTables;  ///< e.g. "NORVA.CLAUSULA_IN"
};

/// A statement in an engine's spelling.
struct TranslatedStatement {
  QString text;  ///< the engine's text
  /// Pieces of text: (offset in text, offset in the original statement), ascending.
  std::vector<std::pair<int, int>> pieces;
  /// Offset in the original statement of an offset in text (best effort).
  int sourceOffset(int engineOffset) const;
  /// 0-based items of the outer select list that are a bare TO_DATE(...) or
  /// SYSDATE (aliased or not): date columns whatever the engine reports.
  std::vector<int> dateColumns;
  /// Texts the dialect took out of the statement so that its text holds no
  /// secret (a role statement's name and password): bound as text after the
  /// statement's own parameters, to placeholders paramNames.size() + 1 on.
  std::vector<QString> boundTexts;
};

/// Translates Oracle SQL for one engine.
class Dialect {
 public:
  virtual ~Dialect() = default;
  /// The engine text of oracleSql. paramNames lists the statement's
  /// distinct parameter names in order (as SqlTokenizer::parameterNames
  /// gives them); the parameter at index i becomes placeholder i + 1.
  virtual TranslatedStatement translate(QStringView oracleSql, const std::vector<QString>& paramNames) const = 0;

  /// The statement with secrets masked: the password after
  /// "IDENTIFIED BY" becomes "***". Used wherever statement text is shown.
  static QString maskSecrets(QStringView oracleSql);
};

}  // namespace r01::data
