#pragma once
// The option parser every subcommand uses, so that all of them accept the
// same forms and print help the same way:
//   --name VALUE, --name=VALUE   an option with a value
//   --name                       a flag
//   -h, --help                   help (everything else is then ignored)
//   --verbose                    an error's whole detail (every command)
//   --                           everything after it is a positional argument
// A lone "-" is a positional argument. Errors name the command and the
// offending argument and are thrown as ArgumentError.

#include "host/ArgumentError.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace r01::host {

/// Declared options and positional arguments of one subcommand, and the
/// result of parsing its arguments.
class CommandLine {
 public:
  /// A parser for the subcommand command; synopsis is the usage line after
  /// "r01 <command> " and description the paragraph below it.
  CommandLine(QString command, QString synopsis, QString description);

  /// Declares --name; valueName empty makes it a flag, otherwise it takes a
  /// value shown as valueName in the help.
  void addOption(const QString& name, const QString& valueName, const QString& description);
  /// Declares the next positional argument (at most as many are accepted as
  /// are declared).
  void addPositional(const QString& name, const QString& description);

  /// Parses args (the arguments after the command word). Throws
  /// ArgumentError for an unknown option, a missing or unexpected value, a
  /// repeated option or too many positional arguments.
  void parse(const QStringList& args);

  /// True when args (a command's, or the program's) ask for an error's whole
  /// detail: --verbose before any "--".
  static bool WantsVerbose(const QStringList& args);

  /// True when -h or --help was given.
  bool helpRequested() const { return help_; }
  /// True when option name was given.
  bool isSet(const QString& name) const;
  /// The value of option name, or an empty text when not given.
  QString value(const QString& name) const;
  /// The positional arguments in order.
  const QStringList& positionals() const { return positionals_; }

  /// The usage text: synopsis, description, options and arguments.
  QString helpText() const;
  /// An ArgumentError naming the command, with a pointer to its help.
  ArgumentError error(const QString& what) const;

 private:
  struct Option {
    QString name;
    QString valueName;
    QString description;
    bool set = false;
    QString value;
  };
  struct Positional {
    QString name;
    QString description;
  };
  Option* findOption(const QString& name);
  const Option* findOption(const QString& name) const;

  QString command_;
  QString synopsis_;
  QString description_;
  std::vector<Option> options_;
  std::vector<Positional> positionalDecls_;
  QStringList positionals_;
  bool help_ = false;
};

}  // namespace r01::host
