// Widgets, text measurement and the PDF and PNG devices need a
// QApplication: one is created before the first test of a GUI test
// program and kept to the end of the run (a QGuiApplication in a program
// that links no Qt Widgets). Without a display the offscreen platform is
// used. Test programs declared GUI in CMake compile this file in.

#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <gtest/gtest.h>

#include <memory>

namespace {

class QtTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<TestApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[10] = "r01_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<TestApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);

}  // namespace
