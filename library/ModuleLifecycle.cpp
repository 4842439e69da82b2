#include "library/ModuleLifecycle.h"

#include "hostdb/HostDatabase.h"
#include "library/ReportEntry_p.h"
#include "lookup/PesquisaGlobal7.h"
#include "lookup/PesquisaGlobal7Report.h"
#include "platform/data/DataError.h"
#include "platform/ui/FormatSettings.h"
#include "platform/ui/ModuleApplication.h"
#include "session/ConnectionText.h"
#include "session/GlobalLibrary.h"

namespace r01::library {

namespace {
ModuleState state = ModuleState::Unloaded;

r01::session::TGlobal_Library& dataModule() {
  if (!r01::session::Global_Library)
    throw r01::data::UsageError(QStringLiteral("The module has been released: only LibExit may be called"));
  return *r01::session::Global_Library;
}
}  // namespace

void ModuleLifecycle::Load() {
  // The stand-in host session belongs to every connection, on either engine.
  r01::hostdb::HostDatabase::InstallProfiles();
  r01::ui::ModuleApplication& app = r01::ui::ModuleApplication::Instance();
  app.EnsureQtApplication();  // before any window exists
  // 1. deferred unit initializations: our grid and controls queue none
  // 2. the data module
  r01::session::Global_Library = new r01::session::TGlobal_Library(&app);
  // 3. the module-wide dialogs, not shown
  r01::lookup::F_PesquisaGlobal7 = new r01::lookup::TF_PesquisaGlobal7(&app);
  r01::lookup::F_PesquisaGlobal7Report = new r01::lookup::TF_PesquisaGlobal7Report(&app);
  // 4. the module's short date format
  r01::ui::FormatSettings::Module().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  r01::session::Global_Library->DecimalSeparator = r01::ui::FormatSettings::Module().DecimalSeparator;
  state = ModuleState::Loaded;
}

void ModuleLifecycle::DBSyncXE(const char* parameterText) {
  r01::session::TGlobal_Library& lib = dataModule();
  r01::ui::ModuleApplication::Instance().EnsureMainWindow();
  lib.Connect(r01::session::ConnectionText::Parse(parameterText));
  state = ModuleState::Connected;
}

void ModuleLifecycle::SetEmpresa(double codigo_empresa) { dataModule().SetEmpresa(codigo_empresa); }

void ModuleLifecycle::LibExit() noexcept {
  if (state == ModuleState::Released || state == ModuleState::Unloaded) return;
  // 1.-2. the module-wide dialogs
  delete r01::lookup::F_PesquisaGlobal7;
  r01::lookup::F_PesquisaGlobal7 = nullptr;
  delete r01::lookup::F_PesquisaGlobal7Report;
  r01::lookup::F_PesquisaGlobal7Report = nullptr;
  // Report windows left open (modeless) read the data module's connection:
  // they go before it.
  ReportEntry::ReleaseWindows();
  // 3. the data module, closing the connection
  delete r01::session::Global_Library;
  r01::session::Global_Library = nullptr;
  // 4. deferred finalizations: none queued (see Load)
  state = ModuleState::Released;
}

void ModuleLifecycle::Unload() noexcept {
  LibExit();
  r01::ui::ModuleApplication::Release();
  state = ModuleState::Unloaded;
}

ModuleState ModuleLifecycle::State() { return state; }

}  // namespace r01::library
