// A small Win32 host for the exports' shim DLL (ExportsShim.cpp), run under
// Wine: it loads the DLL as the real host loads the module, checks its
// export table (exactly the four names, undecorated), then calls each
// export by hand (HostCall: EAX, EDX, ECX and the stack set in assembly)
// and checks the bytes the callee removed from the stack and what the shim
// recorded as arrived. As in the Linux host test, the stack holds decoys
// where a callee of the wrong convention would read its arguments.
// Prints one line per check; exit status 0 when all hold, 1 otherwise.

#include "tests/i386/HostCall.h"

#include "tests/i386/win32/HexText.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using r01::i386::DoubleWords;
using r01::i386::HostCall;

namespace {

constexpr std::uint32_t kPoison = 0xA5A5A5A5;
int failures = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++failures;
}

// The names in a loaded DLL's export directory.
std::vector<std::string> exportedNames(HMODULE module) {
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  std::vector<std::string> names;
  if (dir.Size == 0) return names;
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  const auto* nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    names.emplace_back(reinterpret_cast<const char*>(base + nameOffsets[i]));
  return names;
}

std::string recorded(const char* variable) {
  char value[4096];
  const DWORD n = GetEnvironmentVariableA(variable, value, sizeof value);
  return n > 0 && n < sizeof value ? std::string(value, n) : std::string("(nothing)");
}

std::uint32_t word(const void* pointer) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: win32host SHIM.dll\n");
    return 2;
  }
  HMODULE module = LoadLibraryA(argv[1]);
  if (!module) {
    std::fprintf(stderr, "cannot load %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }

  // Exactly the four exports, by their plain names.
  std::vector<std::string> names = exportedNames(module);
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& n : names) list += " " + n;
  check(names ==
            std::vector<std::string>{"DBSyncXE", "Ex_F_RMonitoramentoDiarioRastreabilidadeV6", "LibExit", "SetEmpresa"},
        "the export table holds exactly the four plain names:" + list);
  const void* dbSync = reinterpret_cast<const void*>(GetProcAddress(module, "DBSyncXE"));
  const void* setEmpresa = reinterpret_cast<const void*>(GetProcAddress(module, "SetEmpresa"));
  const void* exF = reinterpret_cast<const void*>(GetProcAddress(module, "Ex_F_RMonitoramentoDiarioRastreabilidadeV6"));
  const void* libExit = reinterpret_cast<const void*>(GetProcAddress(module, "LibExit"));
  check(dbSync && setEmpresa && exF && libExit, "GetProcAddress finds each plain name");
  check(!GetProcAddress(module, "DBSyncXE@12") && !GetProcAddress(module, "_DBSyncXE@12"),
        "no decorated name (DBSyncXE@12) is exported");
  if (!(dbSync && setEmpresa && exF && libExit)) return 1;

  // DBSyncXE: the text in ECX, the unread pointers in EAX and EDX; the
  // stack holds a null text for a callee that would read it there.
  const std::string text =
      "SERVER NAME=Frigor\xed"
      "fico\r\nUSER NAME=operador\r\nPASSWORD=a=b\r\nDEFAULT COMPANY=15\r\n";
  int popped =
      HostCall{.eax = 0x11111111, .edx = 0x22222222, .ecx = word(text.c_str()), .stack = {0, 0, 0}}.Call(dbSync);
  check(popped == 0, "DBSyncXE removes nothing from the stack (removed " + std::to_string(popped) + ")");
  const std::string expectedSync = hexOf(text.data(), text.size()) + " 11111111 22222222";
  check(recorded("R01_SHIM_DBSYNCXE") == expectedSync,
        "DBSyncXE read the text from ECX and the pointers from EAX, EDX: " + recorded("R01_SHIM_DBSYNCXE"));

  // SetEmpresa: stdcall, the double on the stack, removed by the callee.
  const double company = 15.25;
  popped = HostCall{.eax = kPoison, .edx = kPoison, .ecx = kPoison, .stack = DoubleWords(company)}.Call(setEmpresa);
  check(popped == 8, "SetEmpresa removes its 8-byte double (removed " + std::to_string(popped) + ")");
  check(recorded("R01_SHIM_SETEMPRESA") == hexOf(&company, sizeof company), "SetEmpresa read 15.25 from the stack");

  // Ex_F_...: the flag's low byte in EDX decides; the stack says the opposite.
  struct Case {
    std::uint32_t edx, stackFlag;
    const char* expected;
  };
  for (const Case& c : {Case{0x100, 1, "modeless"}, Case{0x1, 0, "modal"}}) {
    popped = HostCall{.eax = kPoison, .edx = c.edx, .ecx = kPoison, .stack = {kPoison, c.stackFlag}}.Call(exF);
    check(popped == 0, "Ex_F_... removes nothing from the stack (removed " + std::to_string(popped) + ")");
    check(recorded("R01_SHIM_EX_F") == c.expected,
          std::string("Ex_F_... read the flag from EDX's low byte: ") + recorded("R01_SHIM_EX_F"));
  }

  popped = HostCall{}.Call(libExit);
  check(popped == 0 && recorded("R01_SHIM_LIBEXIT") == "called", "LibExit called, nothing removed");
  FreeLibrary(module);
  std::printf("%s\n", failures == 0 ? "all checks hold" : "some checks FAILED");
  return failures == 0 ? 0 : 1;
}
