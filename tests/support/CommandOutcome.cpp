#include "tests/support/CommandOutcome.h"

#include "host/Command.h"
#include "host/CommandRegistry.h"
#include "hostdb/HostDatabase.h"

#include <QTextStream>

namespace r01::testing {

namespace {

// The outcome of registry.dispatch(args), its streams flushed into the outcome.
// The profiles first, as the program's main installs them.
CommandOutcome DispatchOn(host::CommandRegistry& registry, const QStringList& args) {
  hostdb::HostDatabase::InstallProfiles();
  CommandOutcome o;
  {
    QTextStream out(&o.out), err(&o.err);
    host::CommandIo io{out, err};
    o.status = registry.dispatch(args, io);
  }
  return o;
}

}  // namespace

CommandOutcome CommandOutcome::Dispatch(const QStringList& args) {
  host::CommandRegistry registry = host::CommandRegistry::builtin();
  return DispatchOn(registry, args);
}

CommandOutcome CommandOutcome::Run(std::unique_ptr<host::Command> command, const QStringList& args) {
  host::CommandRegistry registry;
  const QString name = command->name();
  registry.add(std::move(command));
  return DispatchOn(registry, QStringList{name} + args);
}

}  // namespace r01::testing
