#include "host/ScriptSplitter.h"

#include "platform/data/SqlTokenizer.h"

namespace r01::host {

namespace {
using r01::data::SqlToken;
using r01::data::SqlTokenizer;
using Tokens = std::vector<SqlToken>;

bool isSymbol(QStringView source, const SqlToken& t, QStringView symbol) {
  return t.kind == SqlToken::Kind::Symbol && t.text(source) == symbol;
}

bool hasLineBreak(QStringView text) { return text.contains(u'\n') || text.contains(u'\r'); }

// True when nothing but blanks or a line comment follows token i on its line.
bool endsLine(QStringView source, const Tokens& tokens, size_t i) {
  for (size_t j = i + 1; j < tokens.size(); ++j) {
    const SqlToken& t = tokens[j];
    if (t.kind == SqlToken::Kind::LineComment) return true;
    if (t.kind != SqlToken::Kind::Whitespace) return false;
    if (hasLineBreak(t.text(source))) return true;
  }
  return true;
}

// Tells whether a '/' token stands alone on its line (blanks aside). The
// token is code, so the rest of its line cannot belong to a literal or
// comment. Tokens are asked about in order, and the answer for a line is
// kept: however many '/' a line holds, it is read once.
class SlashLines {
 public:
  explicit SlashLines(QStringView source) : source_(source) {}

  bool isSlashLine(const SqlToken& t) {
    if (!isSymbol(source_, t, u"/")) return false;
    if (t.offset < begin_ || t.offset >= end_) {
      begin_ = t.offset;
      while (begin_ > 0 && !isBreak(source_[begin_ - 1])) --begin_;
      end_ = t.offset + t.length;
      while (end_ < source_.size() && !isBreak(source_[end_])) ++end_;
      alone_ = source_.mid(begin_, end_ - begin_).trimmed() == u"/";
    }
    return alone_;
  }

 private:
  static bool isBreak(QChar c) { return c == u'\n' || c == u'\r'; }

  QStringView source_;
  qsizetype begin_ = 0, end_ = 0;  // the line last read
  bool alone_ = false;             // whether that line holds only "/"
};

// Line ends in text: LF, CR LF and a lone CR each end a line (the tokenizer's rule).
int lineBreaks(QStringView text) {
  int n = 0;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] == u'\n' || (text[i] == u'\r' && !(i + 1 < text.size() && text[i + 1] == u'\n'))) ++n;
  return n;
}
}  // namespace

std::vector<ScriptStatement> ScriptSplitter::split(QStringView script) {
  const Tokens tokens = SqlTokenizer::tokenize(script);
  const std::span<const SqlToken> all(tokens);
  std::vector<ScriptStatement> out;

  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t first = kNone;  // first significant token of the pending statement
  size_t last = kNone;   // last significant token that belongs to it
  int firstLine = 0;
  std::optional<StatementKind> kind;  // known once a line-ending ';' is met

  auto finish = [&]() {
    if (first != kNone) {
      const int begin = tokens[first].offset;
      const int end = tokens[last].offset + tokens[last].length;
      out.push_back(
          ScriptStatement{script.mid(begin, end - begin).toString(), firstLine,
                          kind ? *kind : StatementClassifier::classify(script, all.subspan(first, last - first + 1))});
    }
    first = last = kNone;
    kind.reset();
  };

  SlashLines slashLines(script);
  int line = 1;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const SqlToken& t = tokens[i];
    const int tokenLine = line;
    line += lineBreaks(t.text(script));
    if (t.isTrivia()) continue;
    if (slashLines.isSlashLine(t)) {
      finish();
      continue;
    }
    if (isSymbol(script, t, u";") && endsLine(script, tokens, i)) {
      if (first == kNone) continue;  // a stray ';'
      if (!kind) kind = StatementClassifier::classify(script, all.subspan(first, i - first));
      if (*kind != StatementKind::Block) {
        finish();
        continue;
      }
    }
    if (first == kNone) {
      first = i;
      firstLine = tokenLine;
    }
    last = i;
  }
  finish();
  return out;
}

std::optional<ScriptStatement> ScriptSplitter::single(QStringView statement) {
  const Tokens tokens = SqlTokenizer::tokenize(statement);
  std::vector<size_t> significant;
  for (size_t i = 0; i < tokens.size(); ++i)
    if (!tokens[i].isTrivia()) significant.push_back(i);
  if (!significant.empty() && isSymbol(statement, tokens[significant.back()], u";") &&
      StatementClassifier::classify(statement, tokens) != StatementKind::Block)
    significant.pop_back();
  if (significant.empty()) return std::nullopt;

  const SqlToken& first = tokens[significant.front()];
  const SqlToken& last = tokens[significant.back()];
  const int end = last.offset + last.length;
  return ScriptStatement{statement.mid(first.offset, end - first.offset).toString(),
                         1 + lineBreaks(statement.left(first.offset)),
                         StatementClassifier::classify(statement, tokens)};
}

}  // namespace r01::host
