// The module's exports called as the 32-bit x86 host calls them: the real
// libr01.so loaded with dlopen, every call made by hand (HostCall) with the
// host's registers and stack, never through a typed function pointer. Each
// call checks the bytes the callee removed from the stack (DBSyncXE and
// Ex_F_...: 0, the register convention's three register arguments; SetEmpresa:
// 8, the stdcall double) and that the module read its arguments where the
// host puts them. Where a callee of the wrong convention would read the
// stack instead, the stack holds decoys that make it go wrong visibly (a
// null parameter text, a modal flag), and the registers it must not read hold
// a poison pattern.

#include "platform/data/DataError.h"
#include "tests/i386/HostCall.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

// Readable texts in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

using r01::i386::DoubleWords;
using r01::i386::HostCall;

namespace {

constexpr std::uint32_t kPoison = 0xA5A5A5A5;  // registers and words the callee must not read

std::uint32_t word(const void* pointer) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// The report window's production lines as its lookup lists them: the
// session's current company's lines first (then by description), which is
// how the test sees which company the module took.
QStringList linesOf(QWidget* window) {
  QStringList lines;
  if (auto* lookup = window->findChild<QComboBox*>(QStringLiteral("DBLookupComboBoxLinha")))
    for (int i = 0; i < lookup->count(); ++i) lines << lookup->itemText(i);
  return lines;
}

// The report windows on screen.
QList<QWidget*> reportWindows() {
  QList<QWidget*> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->findChild<QComboBox*>(QStringLiteral("DBLookupComboBoxLinha"))) windows << w;
  return windows;
}

// What one Ex_F_... call did.
struct ReportCall {
  int popped = -1;
  bool modalSeen = false;      // a modal window ran (and was closed from here)
  QPointer<QWidget> modeless;  // the window left open, if any
  QStringList lines;           // its production lines
};

// Calls Ex_F_... by hand with modal in EDX and decoys on the stack; a modal
// window that opens is closed from a timer, so a wrong reading cannot hang.
ReportCall callReport(const void* exF, std::uint32_t modal, std::uint32_t stackFlag) {
  ReportCall result;
  const QList<QWidget*> before = reportWindows();
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&result] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      result.modalSeen = true;
      w->close();
    }
  });
  guard.start(10);
  HostCall call{.eax = kPoison, .edx = modal, .ecx = kPoison, .stack = {kPoison, stackFlag}};
  result.popped = call.Call(exF);
  guard.stop();
  for (QWidget* w : reportWindows())
    if (!before.contains(w)) {
      EXPECT_FALSE(result.modeless) << "one window per call";
      EXPECT_FALSE(w->isModal());
      result.modeless = w;
      result.lines = linesOf(w);
    }
  return result;
}

TEST(HostCallingContract, ExportsKeepTheHostsRegistersAndStack) {
  // The generated day (companies 1 to 3) of the fixture i386_demo_db, and
  // its settings (the role password).
  const char* run = std::getenv("R01_I386_RUN");
  ASSERT_TRUE(run) << "run under CTest: the fixture generates the database";
  const std::string db = std::string(run) + "/demo.db";
  qputenv("XDG_CONFIG_HOME", QByteArray(run) + "/config");
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());

  void* module = dlopen(R01_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const void* dbSync = dlsym(module, "DBSyncXE");
  const void* setEmpresa = dlsym(module, "SetEmpresa");
  const void* exF = dlsym(module, "Ex_F_RMonitoramentoDiarioRastreabilidadeV6");
  const void* libExit = dlsym(module, "LibExit");
  ASSERT_TRUE(dbSync && setEmpresa && exF && libExit);

  // Errors leave the exports through the hand-made frame: no session yet,
  // then a database that does not exist.
  EXPECT_THAT(
      [&] { HostCall({.stack = DoubleWords(3)}).Call(setEmpresa); },
      ::testing::ThrowsMessage<r01::data::ConnectionError>("No database given: the Database parameter is empty"));
  const std::string missing = "SERVER NAME=" + dir.filePath("missing.db").toStdString() + "\r\nUSER NAME=operador\r\n";
  EXPECT_THAT(
      [&] {
        HostCall({.eax = kPoison, .edx = kPoison, .ecx = word(missing.c_str()), .stack = {0, 0, 0}}).Call(dbSync);
      },
      ::testing::ThrowsMessage<r01::data::ConnectionError>(
          ::testing::StartsWith("Cannot open database '" + dir.filePath("missing.db").toStdString() + "': ")));

  // The parameter text in ECX; the stack holds what a stack-reading callee
  // would take for a null text (which raises).
  const std::string text = "SERVER NAME=" + db + "\r\nUSER NAME=operador\r\nDEFAULT COMPANY=1\r\n";
  HostCall sync{.eax = kPoison, .edx = kPoison, .ecx = word(text.c_str()), .stack = {0, 0, 0}};
  int popped = -1;
  ASSERT_NO_THROW(popped = sync.Call(dbSync));
  EXPECT_EQ(popped, 0) << "DBSyncXE: all three arguments in registers";

  // Modeless (low byte 0 in EDX; the stack's word says modal): the window
  // stays open and lists the lines of the text's default company.
  const ReportCall first = callReport(exF, 0x100, 1);
  EXPECT_EQ(first.popped, 0);
  EXPECT_FALSE(first.modalSeen) << "the modal flag is EDX's low byte, not a stack word";
  ASSERT_TRUE(first.modeless);
  // Named by plant, so description order differs from id order once
  // company 3 leads: 201 (Cáceres) comes before 101.
  const QString line101 = QStringLiteral("Sala de Abate 1 - Planta Nova Andradina"),
                line201 = QStringLiteral("Abate Bovinos - Unidade Cáceres"),
                line301 = QStringLiteral("Abate Bovinos - Unidade Redenção - Sala 1"),
                line302 = QStringLiteral("Abate Bubalinos - Unidade Redenção - Sala 2");
  EXPECT_EQ(first.lines, (QStringList{line101, line201, line301, line302}))
      << "lines 101, 201, 301, 302: company 1's line first, then by description";

  // SetEmpresa: the double on the stack, removed by the callee. Registers
  // hold poison. The next window lists company 3's lines.
  HostCall company{.eax = kPoison, .edx = kPoison, .ecx = kPoison, .stack = DoubleWords(3)};
  popped = -1;
  ASSERT_NO_THROW(popped = company.Call(setEmpresa));
  EXPECT_EQ(popped, 8) << "SetEmpresa: stdcall, the callee removes its 8-byte double";
  const ReportCall second = callReport(exF, 0, 1);
  EXPECT_EQ(second.popped, 0);
  EXPECT_FALSE(second.modalSeen);
  ASSERT_TRUE(second.modeless);
  EXPECT_EQ(second.lines, (QStringList{line301, line302, line201, line101}))
      << "lines 301, 302, 201, 101: company 3's lines first, then by description";

  // Modal (EDX low byte 1, the stack's word says modeless): the call runs
  // the window's modal loop and returns once it has closed.
  const ReportCall modal = callReport(exF, 1, 0);
  EXPECT_EQ(modal.popped, 0);
  EXPECT_TRUE(modal.modalSeen) << "the modal flag is EDX's low byte";
  EXPECT_FALSE(modal.modeless);

  // LibExit takes no arguments; the windows left open go with it.
  EXPECT_EQ(HostCall{}.Call(libExit), 0);
  EXPECT_FALSE(first.modeless);
  EXPECT_FALSE(second.modeless);
  EXPECT_EQ(dlclose(module), 0);
}

}  // namespace
