#pragma once
// Tells from its leading words what a statement is, which decides both how
// a script ends it and how it is run:
//   - a query starts with SELECT or WITH (opening parentheses before the
//     word are allowed): it is opened and its rows are printed;
//   - a PL/SQL block starts with BEGIN or DECLARE, or is
//     CREATE [OR REPLACE] FUNCTION | PROCEDURE | PACKAGE | TRIGGER: in a
//     script it ends at a line holding only "/" and keeps its own ';';
//   - anything else is an ordinary statement, run for its effect.
// Comments and letter case do not matter.

#include "platform/data/SqlTokenizer.h"

#include <QStringView>

#include <span>

namespace r01::host {

/// What a statement is, by its leading words.
enum class StatementKind {
  Query,  ///< SELECT or WITH: returns rows
  Block,  ///< PL/SQL block or stored-code definition
  Other,  ///< any other statement
};

/// Classifies statements by their leading words.
class StatementClassifier {
 public:
  /// The kind of statement.
  static StatementKind classify(QStringView statement);
  /// The kind of the statement whose tokens (into source) are given; only
  /// the first few significant tokens are looked at.
  static StatementKind classify(QStringView source, std::span<const r01::data::SqlToken> tokens);
};

}  // namespace r01::host
