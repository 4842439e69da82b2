/*
 * Lets the user pick rows of a SELECT statement in one of the module's lookup dialogs and prints
 * the chosen column. Arguments and the display are checked before the module is touched. Then a
 * scope object loads the module's objects and DBSyncXE opens the session on them, which the global
 * dialogs and the global connection used here depend on. Single selection goes straight to its
 * dialog; multiple selection first passes checkMultiStatement. Failures and cancelling leave by
 * exception, and unwinding releases the module's objects.
 */
#include "host/LookupCommand.h"

#include "host/ArgumentError.h"
#include "host/CommandFailure.h"
#include "host/CommandLine.h"
#include "host/HostDisplay.h"
#include "host/HostSession.h"
#include "library/ModuleLifecycle.h"
#include "lookup/PesquisaGlobal7.h"
#include "lookup/PesquisaGlobal7Report.h"
#include "platform/data/Query.h"
#include "session/GlobalLibrary.h"

namespace r01::host {

using r01::library::ModuleLifecycle;
using r01::library::ModuleState;

namespace {

// The module's objects for the life of the command: loaded, then released
// on every path.
class ModuleObjects {
 public:
  // Refuses to share objects that are already loaded, since the destructor would unload them under
  // their other user. A throw here means the object was never constructed, so its destructor does
  // not run and those objects stay loaded.
  ModuleObjects() {
    if (ModuleLifecycle::State() == ModuleState::Loaded || ModuleLifecycle::State() == ModuleState::Connected)
      throw CommandFailure(QStringLiteral("the module's objects are already loaded in this process"));
    ModuleLifecycle::Load();
  }
  ~ModuleObjects() { ModuleLifecycle::Unload(); }
  // A copy would call Unload a second time for a single Load.
  ModuleObjects(const ModuleObjects&) = delete;
  ModuleObjects& operator=(const ModuleObjects&) = delete;
};

// A positive whole number option (from 1), or its default.
int positiveOption(const CommandLine& cl, const QString& name, int fallback) {
  if (!cl.isSet(name)) return fallback;
  bool ok = false;
  const int n = cl.value(name).toInt(&ok);
  // toInt clears ok for text, fractions and values beyond an int, so '2.5' and 'abc' fail on ok
  // while '0' and '-1' fail on the range.
  if (!ok || n < 1)
    throw cl.error(QStringLiteral("--%1 needs a whole number from 1, not '%2'").arg(name, cl.value(name)));
  return n;
}

// Runs the statement once for a clear error before the multi-selection
// dialog, which drops failures silently; checks the grid's rules.
void checkMultiStatement(const QString& statement, int resultField) {
  // Uses the session's own connection, so DBSyncXE must have run before this function is called.
  r01::data::Query probe(&r01::session::Global_Library->DBXConnection);
  probe.SetSQLText(statement);
  probe.Open();
  const int fields = probe.FieldCount();
  // Upper-casing the name accepts 'sel' as well as 'SEL'. The count is tested first so that column
  // 0 is not read from a result without columns.
  if (fields == 0 || probe.Fields(0).FieldName().toUpper() != u"SEL")
    throw CommandFailure(
        QStringLiteral("--multi needs the statement's first column to be SEL (e.g. select 0 SEL, ...)"));
  const int gridColumns = r01::lookup::TF_PesquisaGlobal7Report::GridColumns;
  // The count compared with the grid's limit includes SEL.
  if (fields > gridColumns)
    throw CommandFailure(QStringLiteral("the statement has %1 columns; the multi-selection grid shows at most %2")
                             .arg(fields)
                             .arg(gridColumns));
  // For 'select 0 SEL, A, B' fields is 3: --result 2 passes, --result 3 is refused with '2 columns
  // besides SEL'.
  if (resultField >= fields)
    throw CommandFailure(
        QStringLiteral("--result %1: the statement has %2 columns besides SEL").arg(resultField).arg(fields - 1));
}

}  // namespace

QString LookupCommand::name() const { return QStringLiteral("lookup"); }

QString LookupCommand::summary() const {
  return QStringLiteral("Pick rows of a statement in a lookup dialog and print them");
}

int LookupCommand::run(const QStringList& args, CommandIo& io) {
  CommandLine cl(name(), QStringLiteral("--db FILE [--multi] [--result N] [--field N] [--order COLUMN] STATEMENT"),
                 QStringLiteral("Shows the module's lookup dialog over a SELECT statement (Oracle SQL) in a module\n"
                                "session and prints what it returns: the chosen row's column, or with --multi\n"
                                "the picked rows' column, one value a line. In --multi mode the statement's first\n"
                                "column must be SEL, 1 for a ticked row and 0 otherwise (e.g. select 0 SEL, ...).\n"
                                "Cancelling prints nothing and exits with status 1."));
  HostSession::AddOptions(cl);
  HostSession::AddLimitOptions(cl);
  cl.addOption(QStringLiteral("multi"), QString(),
               QStringLiteral("the multi-selection dialog (tick any number of rows)"));
  cl.addOption(QStringLiteral("result"), QStringLiteral("N"),
               QStringLiteral("column printed, from 1 (with --multi counted without SEL; default 1)"));
  cl.addOption(QStringLiteral("field"), QStringLiteral("N"),
               QStringLiteral("column preselected for the search, from 1 (default 1)"));
  cl.addOption(QStringLiteral("order"), QStringLiteral("COLUMN"),
               QStringLiteral("order the rows by this column (not with --multi)"));
  cl.addPositional(QStringLiteral("STATEMENT"), QStringLiteral("the SELECT statement (no final ';')"));
  cl.parse(args);
  if (cl.helpRequested()) {
    io.out << cl.helpText();
    return 0;
  }
  if (!cl.isSet(QStringLiteral("db"))) throw cl.error(QStringLiteral("--db FILE is required"));
  // A --db given with an empty value passes the isSet test above, so it needs its own message.
  if (cl.value(QStringLiteral("db")).isEmpty()) throw cl.error(QStringLiteral("--db needs a file name"));
  if (cl.positionals().isEmpty()) throw cl.error(QStringLiteral("give the STATEMENT to look up"));
  QString statement = cl.positionals().first().trimmed();
  // One final ';' is dropped after trimming, so a statement pasted with its terminator still runs.
  // A lone ';' becomes empty and is refused by the next test.
  if (statement.endsWith(u';')) statement.chop(1);
  if (statement.isEmpty()) throw cl.error(QStringLiteral("the STATEMENT holds no SQL"));
  const bool multi = cl.isSet(QStringLiteral("multi"));
  if (multi && cl.isSet(QStringLiteral("order"))) throw cl.error(QStringLiteral("--order cannot be used with --multi"));
  const int result = positiveOption(cl, QStringLiteral("result"), 1);
  const int field = positiveOption(cl, QStringLiteral("field"), 1);
  // Tested before the module is loaded, so a run without a display ends without opening a session.
  if (HostDisplay::Headless())
    throw ArgumentError(
        QStringLiteral("lookup: no display to show the dialog on; 'r01 sql' prints the statement's "
                       "rows instead"));

  // Composed before the objects are loaded, and kept in a local because DBSyncXE receives a
  // pointer into its buffer.
  const QByteArray parameters = HostSession::ParameterText(cl);
  HostSession::UseLimitOptions(cl);
  // Declared before the session is opened, so a throw from DBSyncXE or anything after it still
  // unloads the objects.
  const ModuleObjects module;
  ModuleLifecycle::DBSyncXE(parameters.constData());

  if (!multi) {
    r01::lookup::TF_PesquisaGlobal7& dialog = *r01::lookup::F_PesquisaGlobal7;
    const r01::data::Value value =
        dialog.Open(statement, result, field, 3, r01::lookup::pgWordSearch, cl.value(QStringLiteral("order")));
    // The dialog's result code decides, not the value: a chosen row may hold null, which is
    // printed as an empty line and is no cancel.
    if (dialog.result() != QDialog::Accepted) throw CommandFailure(QStringLiteral("cancelled: no row chosen"));
    io.out << value.toText() << '\n';
    return 0;
  }

  checkMultiStatement(statement, result);
  r01::lookup::TF_PesquisaGlobal7Report& dialog = *r01::lookup::F_PesquisaGlobal7Report;
  dialog.parametrosPesquisa.Sql = statement;
  dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
  dialog.parametrosPesquisa.DefaultField = r01::data::Value::integer(field);
  // --result is handed over one lower, so 1 becomes 0, while --field above goes over as typed.
  dialog.ResultField = result - 1;
  const std::optional<QStringList> picked = dialog.Open();
  // No list means cancelled. A list that is present but empty prints nothing and still returns 0.
  if (!picked) throw CommandFailure(QStringLiteral("cancelled: no row chosen"));
  for (const QString& text : *picked) io.out << text << '\n';
  return 0;
}

}  // namespace r01::host
