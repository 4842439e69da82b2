#pragma once
// Cuts an SQL script into the statements the data layer runs one by one.
//
// Script rules:
//   - An ordinary statement (a query included) ends with ';' as the last
//     thing on its line; blanks and a "--" comment may follow it. A ';'
//     elsewhere on a line does not end it.
//   - A PL/SQL block (see StatementClassifier) keeps its own ';'
//     characters and ends at a line holding only "/".
//   - A line holding only "/" also ends an ordinary statement written
//     without ';'; with no statement pending it is ignored.
//   - ';' and '/' inside string literals, quoted identifiers and comments
//     end nothing (SqlTokenizer finds those).
//   - A statement still open at the end of the script runs as it is.
//   - Blank lines, comments between statements and stray ';' are skipped.
// A statement's text runs from its first to its last significant token:
// comments before it and the terminating ';' of an ordinary statement are
// not part of it; a block keeps its final ';'.

#include "host/StatementClassifier.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace r01::host {

/// One statement cut from a script.
struct ScriptStatement {
  QString text;        ///< the statement as the data layer receives it
  int line = 0;        ///< script line (from 1) of its first significant token
  StatementKind kind;  ///< query, block or other
};

/// Splits scripts into statements.
class ScriptSplitter {
 public:
  /// The statements of script in order (line ends may be LF, CR LF or a lone CR).
  static std::vector<ScriptStatement> split(QStringView script);

  /// A single statement as typed on a command line: trimmed of surrounding
  /// blanks and comments, and of a final ';' unless it is a block. Nothing
  /// when it holds no statement at all.
  static std::optional<ScriptStatement> single(QStringView statement);
};

}  // namespace r01::host
