#include "library/Exports.h"

#include "library/ModuleLifecycle.h"
#include "library/ReportEntry_p.h"
#include "mapping/MapeamentoDadosParaJSON.h"

#include <cstdio>
#include <exception>

using r01::library::ModuleLifecycle;

// The units' start-up work (the mapping tables), then the load sequence.
__attribute__((constructor)) static void r01ModuleLoad() {
  try {
    r01::mapping::Build();
    ModuleLifecycle::Load();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "r01: the module failed to load: %s\n", e.what());
  }
}

// What is still alive goes with the application object; then the units' shut-down work.
__attribute__((destructor)) static void r01ModuleUnload() {
  ModuleLifecycle::Unload();
  r01::mapping::Release();
}

void DBSyncXE(void*, void*, const char* parameterText) { ModuleLifecycle::DBSyncXE(parameterText); }

void SetEmpresa(double codigo_empresa) { ModuleLifecycle::SetEmpresa(codigo_empresa); }

void Ex_F_RMonitoramentoDiarioRastreabilidadeV6(void*, unsigned int modal) {
  r01::library::ReportEntry::Ex_F_RMonitoramentoDiarioRastreabilidadeV6((modal & 0xFFu) != 0);
}

void LibExit() { ModuleLifecycle::LibExit(); }
