#pragma once
// A dialect turns a statement written in Oracle SQL into its engine's
// spelling just before it is prepared. It works on tokens (SqlTokenizer),
// so string literals and comments keep their meaning (OracleTranslator says
// where their spelling changes), and it rewrites the :name and :1
// parameters into the engine's numbered placeholders, one number per
// distinct name. A statement the engine would read otherwise than Oracle
// and that has no faithful spelling is refused with a StatementError. The
// result keeps a map from engine-text offsets back to the original text, so
// an engine's error position can be reported against the statement the
// caller wrote; the names it gave the statement's objects with their
// spelling in the statement, so an engine's message naming one of them
// names it as the caller wrote it; and the statement's secrets, so an
// engine's message about it can be masked. Putting a message in the
// caller's words (TranslatedStatement::callerMessage) costs a scan of the
// message per renamed object for each name it finds, and one more.

#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace r01::data {

struct SqlToken;

/// The host database objects a dialect must recognise: schema names, the
/// qualified names of stored routines ("SCHEMA.ROUTINE" or
/// "SCHEMA.PACKAGE.ROUTINE") and of the tables private to each session
/// ("SCHEMA.TABLE"), all upper-case.
struct DialectCatalog {
  QSet<QString> schemas;        ///< e.g. "NORVA_PEC"
  QSet<QString> routines;       ///< e.g. "NORVA_PEC.PKG_LOTE_ABATE.CURRAIS"
  QSet<QString> sessionTables;  ///< e.g. "NORVA.CLAUSULA_IN"
};

/// An object of a statement that the engine text names otherwise.
struct RenamedObject {
  /// The name in the engine text, e.g. "NORVA_PEC__LOTE_ABATE" (or the part
  /// of it an engine names the object by alone, e.g. "NORVA__CLAUSULA_IN"
  /// of "PG_TEMP.NORVA__CLAUSULA_IN").
  QString engineName;
  /// The name as the statement wrote it, e.g. "norva_pec.lote_abate".
  QString written;
};

/// A statement in an engine's spelling.
struct TranslatedStatement {
  QString text;  ///< the engine's text
  /// Pieces of text: (offset in text, offset in the original statement),
  /// ascending; the last is (text's length, the statement's length).
  std::vector<std::pair<int, int>> pieces;
  /// Offset in the original statement of an offset in text (best effort),
  /// always within the statement: 0 up to its length.
  int sourceOffset(int engineOffset) const;
  /// 0-based items of the outer select list that are a bare TO_DATE(...) or
  /// SYSDATE (aliased or not): date columns whatever the engine reports.
  std::vector<int> dateColumns;
  /// Texts the dialect took out of the statement so that its text holds no
  /// secret (a role statement's name and password): bound as text after the
  /// statement's own parameters, to placeholders paramNames.size() + 1 on.
  std::vector<QString> boundTexts;
  /// The statement's secrets (a password as written and as its value), for
  /// masking what an engine says about the statement (Dialect::maskMessage).
  std::vector<QString> secrets;
  /// The names the text gives the statement's objects where they differ
  /// from the statement's own, each engine name once, none that the
  /// statement itself also writes (Dialect::restoreNames).
  std::vector<RenamedObject> renamed;
  /// An engine's message about this statement as the caller reads it: the
  /// objects it names by their engine names named as the statement wrote
  /// them, and the secrets masked.
  QString callerMessage(const QString& engineMessage) const;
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

  /// An engine's message about a statement with each of its secrets
  /// (TranslatedStatement::secrets) replaced by "***" wherever it stands
  /// apart from the letters and digits around it.
  static QString maskMessage(QString message, const std::vector<QString>& secrets);

  /// An engine's message with each renamed object's engine name, wherever
  /// it stands as a whole name (indexOfName), replaced by its name as
  /// written. Everything else, other names looking alike included, stays.
  static QString restoreNames(QString message, const std::vector<RenamedObject>& renamed);

  /// The first place at or after from where name stands in text as a whole
  /// name, compared without regard to case (an engine may fold the names it
  /// reports): not preceded by a name character or a '.', not followed by a
  /// name character (letters, digits, '_', '$', '#'). -1 when there is none.
  static qsizetype indexOfName(QStringView text, QStringView name, qsizetype from = 0);

  /// Where the password of a statement lies, by one rule for every
  /// statement kind (the role statements, ALTER USER, CREATE USER, ...):
  /// after the first words IDENTIFIED BY outside literals and comments,
  /// everything up to the end of the statement, less trailing blanks,
  /// comments and ';'. Returns the indexes of its first and last token in
  /// tokens (the statement's, from SqlTokenizer), first > last for an empty
  /// password, or nothing when the statement carries none.
  static std::optional<std::pair<int, int>> secretTokens(QStringView oracleSql, const std::vector<SqlToken>& tokens);
};

}  // namespace r01::data
