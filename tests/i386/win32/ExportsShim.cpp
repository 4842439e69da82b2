// The exports' calling shim as a Windows DLL, built without Qt: the four
// exports exactly as library/Exports.h declares them (so R01_CALL's
// attributes, as the compiler for Windows reads them, make the calling
// contract), with bodies that only record what arrived. The real bodies
// hand over to the module's lifecycle, which needs Qt; so does the
// parameter-text parser (ConnectionText works on QString), which is why
// neither is in this DLL.
//
// What arrived is recorded in the process's environment (one variable per
// export, R01_SHIM_<export>), which the host reads back: that needs no
// export beyond the four. exports.def names the DLL's exports.

#include "library/Exports.h"

#include "tests/i386/win32/HexText.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void record(const char* what, const std::string& value) { SetEnvironmentVariableA(what, value.c_str()); }

std::string pointerText(const void* p) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p)));
  return text;
}

}  // namespace

// The text as hex bytes (it may hold CR LF and Windows-1252 letters), then the unread pointers.
void DBSyncXE(void* unused1, void* unused2, const char* parameterText) {
  record("R01_SHIM_DBSYNCXE", (parameterText ? hexOf(parameterText, std::strlen(parameterText)) : "null") + " " +
                                  pointerText(unused1) + " " + pointerText(unused2));
}

// The double's bytes, so nothing is lost to formatting.
void SetEmpresa(double codigo_empresa) { record("R01_SHIM_SETEMPRESA", hexOf(&codigo_empresa, sizeof codigo_empresa)); }

// The module's reading of the flag: its low byte.
void Ex_F_RMonitoramentoDiarioRastreabilidadeV6(void*, unsigned int modal) {
  record("R01_SHIM_EX_F", (modal & 0xFFu) != 0 ? "modal" : "modeless");
}

void LibExit() { record("R01_SHIM_LIBEXIT", "called"); }
