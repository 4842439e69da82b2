/*
 * Keeps what a subcommand declares and what parse finds side by side: each option record carries
 * its help text and its parsed value. A command declares its options, parses, and asks
 * helpRequested before it checks for required options, because a help request ends parsing with
 * every option unset. The same declarations feed the tables of helpText, while --verbose and -h
 * are handled without being declared.
 */
#include "host/CommandLine.h"

#include <algorithm>

namespace r01::host {

CommandLine::CommandLine(QString command, QString synopsis, QString description)
    : command_(std::move(command)), synopsis_(std::move(synopsis)), description_(std::move(description)) {}

void CommandLine::addOption(const QString& name, const QString& valueName, const QString& description) {
  options_.push_back(Option{name, valueName, description, false, {}});
}

void CommandLine::addPositional(const QString& name, const QString& description) {
  positionalDecls_.push_back(Positional{name, description});
}

// The pointer leads into options_, so it holds only until the next addOption, which may move the
// records. Of two options declared under one name, only the first is found.
CommandLine::Option* CommandLine::findOption(const QString& name) {
  auto it = std::find_if(options_.begin(), options_.end(), [&](const Option& o) { return o.name == name; });
  return it == options_.end() ? nullptr : &*it;
}

const CommandLine::Option* CommandLine::findOption(const QString& name) const {
  return const_cast<CommandLine*>(this)->findOption(name);
}

ArgumentError CommandLine::error(const QString& what) const {
  // The two-argument arg() fills both places in one pass, so a "%1" inside what, quoted from the
  // user's input, stays as it is.
  return ArgumentError(QStringLiteral("%1: %2 (see 'r01 %1 --help')").arg(command_, what));
}

void CommandLine::parse(const QStringList& args) {
  for (Option& o : options_) {
    o.set = false;
    o.value.clear();
  }
  positionals_.clear();
  // Help is looked for before anything is checked, so it works beside a wrong option. The scan
  // knows nothing of values: in "--db --help" the second word asks for help and is not the file
  // name.
  help_ = std::any_of(args.begin(), std::find(args.begin(), args.end(), QStringLiteral("--")),
                      [](const QString& a) { return a == u"-h" || a == u"--help"; });
  if (help_) return;

  bool onlyPositionals = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (onlyPositionals || arg == u"-" || !arg.startsWith(u'-')) {
      if (positionals_.size() >= static_cast<qsizetype>(positionalDecls_.size()))
        throw error(QStringLiteral("unexpected argument '%1'").arg(arg));
      positionals_ << arg;
      continue;
    }
    if (arg == u"--") {
      onlyPositionals = true;
      continue;
    }
    if (arg == u"--verbose") continue;  // read by the dispatcher (WantsVerbose)
    if (!arg.startsWith(u"--")) throw error(QStringLiteral("unknown option '%1'").arg(arg));
    const qsizetype eq = arg.indexOf(u'=');
    // For "--db=x.db" eq is 4, so the name is the 2 characters from position 2, "db", and the
    // value starts at 5. Without '=' the length -1 takes the rest of the word.
    const QString name = arg.mid(2, eq < 0 ? -1 : eq - 2);
    Option* o = findOption(name);
    if (!o) throw error(QStringLiteral("unknown option '--%1'").arg(name));
    if (o->set) throw error(QStringLiteral("option '--%1' given more than once").arg(name));
    o->set = true;
    if (o->valueName.isEmpty()) {
      if (eq >= 0) throw error(QStringLiteral("option '--%1' takes no value").arg(name));
    } else if (eq >= 0) {
      // Only the first '=' splits, so "--db=a=b" gives "a=b". "--db=" gives an empty value but
      // still counts as set.
      o->value = arg.mid(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next word is taken whatever it looks like, so a value may begin with '-'; the
      // increment keeps the loop from reading it again as an argument.
      o->value = args[++i];
    } else {
      throw error(QStringLiteral("option '--%1' needs a value (%2)").arg(name, o->valueName));
    }
  }
}

bool CommandLine::WantsVerbose(const QStringList& args) {
  return std::find(args.begin(), std::find(args.begin(), args.end(), QStringLiteral("--")),
                   QStringLiteral("--verbose")) != args.end();
}

bool CommandLine::isSet(const QString& name) const {
  // A name that was never declared reads as not given, so a misspelt name in a command raises no
  // error here.
  const Option* o = findOption(name);
  return o && o->set;
}

QString CommandLine::value(const QString& name) const {
  const Option* o = findOption(name);
  return o ? o->value : QString();
}

QString CommandLine::helpText() const {
  std::vector<std::pair<QString, QString>> optionRows;
  for (const Option& o : options_)
    optionRows.emplace_back(
        o.valueName.isEmpty() ? QStringLiteral("--") + o.name : QStringLiteral("--%1 %2").arg(o.name, o.valueName),
        o.description);
  optionRows.emplace_back(QStringLiteral("--verbose"),
                          QStringLiteral("On an error, show its whole detail (e.g. the statement), not one line"));
  optionRows.emplace_back(QStringLiteral("-h, --help"), QStringLiteral("Show this help"));
  std::vector<std::pair<QString, QString>> argumentRows;
  for (const Positional& p : positionalDecls_) argumentRows.emplace_back(p.name, p.description);

  // One width over both tables lines up their descriptions. It must be complete before table runs,
  // as the lambda reads it by reference.
  qsizetype width = 0;
  for (const auto& r : optionRows) width = std::max(width, r.first.size());
  for (const auto& r : argumentRows) width = std::max(width, r.first.size());
  auto table = [&](const std::vector<std::pair<QString, QString>>& rows) {
    QString t;
    for (const auto& [left, right] : rows) t += QStringLiteral("  %1  %2\n").arg(left.leftJustified(width), right);
    return t;
  };

  QString text = QStringLiteral("Usage: r01 %1 %2\n").arg(command_, synopsis_);
  if (!description_.isEmpty()) text += u'\n' + description_ + u'\n';
  text += QStringLiteral("\nOptions:\n") + table(optionRows);
  if (!argumentRows.empty()) text += QStringLiteral("\nArguments:\n") + table(argumentRows);
  return text;
}

}  // namespace r01::host
