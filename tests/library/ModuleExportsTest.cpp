// Drives the built module as a host does: dlopen, the exports by name, dlclose.

#include "hostdb/HostDatabase.h"
#include "hostdb/HostSchema.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/SqliteConnection.h"
#include "session/ModuleSettings.h"

#include <QTemporaryDir>

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace r01;
using ::testing::ThrowsMessage;

namespace {

using DBSyncXEFn = void (*)(void*, void*, const char*);
using SetEmpresaFn = void (*)(double);
using LibExitFn = void (*)();

// One constant feeds both the role password setting and CreateDatabase, so the two cannot drift
// apart.
const QString kPassword = QStringLiteral("H0UT8RC7ID5Z9VC0TYX5V8HRATO5O");

// One process, one module: load, drive and release it in order.
TEST(ModuleExports, LoadConnectSwitchCompanyAndRelease) {
  QTemporaryDir dir;
  // Set before the settings call below, so whatever is kept under the XDG configuration directory
  // lands in the temporary directory and not in the user's own.
  qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
  session::ModuleSettings::SetRolePassword(kPassword);
  const QString db = dir.filePath("host.db");
  {
    hostdb::HostDatabase::InstallProfiles();
    // The builder lives only in this block: its connection is gone before the module is loaded.
    data::Connection builder;
    builder.SetParam("Database", db);
    builder.SetParam("OpenMode", "Create");
    hostdb::HostSchema::CreateDatabase(builder, kPassword);
    builder.ExecSQL("insert into NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (15, 'Frigorífico')");
  }

  // RTLD_NOW makes an unresolved symbol fail here, with its reason in dlerror, rather than at a
  // later call. RTLD_LOCAL keeps the module's symbols out of later lookups, so the exports are
  // reached through dlsym.
  void* module = dlopen(R01_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  // dlsym gives a bare address, so no compiler checks these casts: the aliases above must be kept
  // in step with the exports' declarations.
  auto dbSync = reinterpret_cast<DBSyncXEFn>(dlsym(module, "DBSyncXE"));
  auto setEmpresa = reinterpret_cast<SetEmpresaFn>(dlsym(module, "SetEmpresa"));
  auto libExit = reinterpret_cast<LibExitFn>(dlsym(module, "LibExit"));
  ASSERT_TRUE(dbSync && setEmpresa && libExit);

  // Loaded: the database is out of reach until DBSyncXE.
  const auto noDatabase = ThrowsMessage<data::ConnectionError>("No database given: the Database parameter is empty");
  EXPECT_THAT([&] { setEmpresa(3); }, noDatabase);
  EXPECT_THAT([&] { dbSync(nullptr, nullptr, nullptr); }, noDatabase) << "null text: every name empty";

  // Only the start of the message is compared, up to the colon after the path. The failed attempt
  // must leave the module able to connect, as the next DBSyncXE call shows.
  const std::string wrong = ("SERVER NAME=" + dir.filePath("missing.db") + "\r\nUSER NAME=operador\r\n").toStdString();
  EXPECT_THAT([&] { dbSync(nullptr, nullptr, wrong.c_str()); },
              ThrowsMessage<data::ConnectionError>(::testing::StartsWith(
                  ("Cannot open database '" + dir.filePath("missing.db") + "': ").toStdString())));

  // Covers a lower-case name, bare LF line ends, an equals sign inside a value and a repeated
  // name. The test asks only that the text is accepted, not which of 15 and 99 wins.
  const std::string text =
      ("server name=" + db + "\nUSER NAME=operador\nPASSWORD=a=b\nDEFAULT COMPANY=15\nDEFAULT COMPANY=99\n")
          .toStdString();
  EXPECT_NO_THROW(dbSync(nullptr, nullptr, text.c_str()));
  EXPECT_NO_THROW(setEmpresa(7));

  libExit();
  libExit();  // a second call does nothing
  // A released module answers with UsageError, unlike the ConnectionError of one that is not yet
  // connected.
  EXPECT_THAT([&] { setEmpresa(7); },
              ThrowsMessage<data::UsageError>("The module has been released: only LibExit may be called"))
      << "released: nothing works";
  EXPECT_EQ(dlclose(module), 0);
}

}  // namespace
