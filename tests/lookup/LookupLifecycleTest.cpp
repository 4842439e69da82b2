// The lookup dialogs' place in the module's life: made by the load sequence
// after the data module, running on the module's session, destroyed by
// LibExit before the data module.

#include "library/ModuleLifecycle.h"

#include "tests/lookup/LookupSession.h"

#include "framework/DataGrid.h"
#include "lookup/PesquisaGlobal7.h"
#include "lookup/PesquisaGlobal7Report.h"
#include "platform/ui/ModuleApplication.h"
#include "session/ConnectionText.h"
#include "session/GlobalLibrary.h"

#include <QTest>

#include <gtest/gtest.h>

using r01::library::ModuleLifecycle;
using r01::library::ModuleState;
namespace lookup = r01::lookup;

namespace {

// Unloads the module's objects at the end of a test, whatever happens.
struct Unloader {
  ~Unloader() { ModuleLifecycle::Unload(); }
};

TEST(LookupLifecycle, LoadSequenceAndLibExitHoldTheDialogs) {
  r01::testing::HostDatabaseFixture db;
  db.Connect()->ExecSQL("insert into NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (15, 'Frigorífico')");

  const Unloader unloader;
  ModuleLifecycle::Load();
  ASSERT_NE(r01::session::Global_Library, nullptr);
  ASSERT_NE(lookup::F_PesquisaGlobal7, nullptr);
  ASSERT_NE(lookup::F_PesquisaGlobal7Report, nullptr);
  EXPECT_FALSE(lookup::F_PesquisaGlobal7->isVisible());
  EXPECT_FALSE(lookup::F_PesquisaGlobal7Report->isVisible());
  EXPECT_EQ(lookup::F_PesquisaGlobal7->objectName(), "F_PesquisaGlobal7");
  EXPECT_EQ(lookup::F_PesquisaGlobal7Report->objectName(), "F_PesquisaGlobal7Report");

  // The dialog's statement runs in the module's session (role enabled).
  const QByteArray text = r01::session::ConnectionText::Compose(
      {{"SERVER NAME", db.Path()}, {"USER NAME", "OPERADOR"}, {"DEFAULT COMPANY", "15"}});
  ModuleLifecycle::DBSyncXE(text.constData());
  {
    r01::testing::WhenShown when(
        [](QDialog&) { QTest::keyClick(lookup::F_PesquisaGlobal7->DBGrid1(), Qt::Key_Return); });
    const r01::data::Value v = lookup::F_PesquisaGlobal7->Open(
        "select CODIGO_EMPRESA, RAZAO_SOCIAL from NORVA_FIS.EMPRESA", 2, 1, 3, lookup::pgSingle, "");
    EXPECT_EQ(v.toText(), "Frigorífico");
  }

  std::vector<QString> destroyed;
  const auto watch = [&destroyed](QObject* object, const QString& name) {
    QObject::connect(object, &QObject::destroyed, [&destroyed, name] {
      if (destroyed.empty() || destroyed.back() != name) destroyed.push_back(name);
    });
  };
  watch(lookup::F_PesquisaGlobal7, "F_PesquisaGlobal7");
  watch(lookup::F_PesquisaGlobal7Report, "F_PesquisaGlobal7Report");
  watch(r01::session::Global_Library, "Global_Library");
  ModuleLifecycle::LibExit();
  EXPECT_EQ(destroyed, std::vector<QString>({"F_PesquisaGlobal7", "F_PesquisaGlobal7Report", "Global_Library"}));
  EXPECT_EQ(lookup::F_PesquisaGlobal7, nullptr);
  EXPECT_EQ(lookup::F_PesquisaGlobal7Report, nullptr);
  EXPECT_EQ(r01::session::Global_Library, nullptr);
  ModuleLifecycle::LibExit();  // a second call does nothing
  EXPECT_EQ(ModuleLifecycle::State(), ModuleState::Released);
}

// Whatever is still alive at unload goes with the application object.
TEST(LookupLifecycle, TheApplicationObjectOwnsTheDialogs) {
  r01::ui::ModuleApplication& app = r01::ui::ModuleApplication::Instance();
  QPointer<lookup::TF_PesquisaGlobal7> single = new lookup::TF_PesquisaGlobal7(&app);
  QPointer<lookup::TF_PesquisaGlobal7Report> multi = new lookup::TF_PesquisaGlobal7Report(&app);
  delete single.data();  // freed first, as LibExit does: the owner keeps nothing dangling
  r01::ui::ModuleApplication::Release();
  EXPECT_TRUE(multi.isNull());
}

}  // namespace
