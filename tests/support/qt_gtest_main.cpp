// GoogleTest main for tests that need a QApplication (widgets, network, web engine).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // ctest lists the tests (--gtest_list_tests) without the test environment: without a display the
  // default platform plugin would abort before anything runs.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
