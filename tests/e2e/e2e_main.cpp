// The map's URL scheme must be registered before the QApplication exists.
#include <gtest/gtest.h>

#include <QApplication>

#include "map/map_view.h"

int main(int argc, char** argv) {
  // The tests read English texts: the machine's language must not reach the application, which
  // takes its first language from the system locale. Qt reads it once, so before the QApplication.
  qputenv("LC_ALL", "en_GB.UTF-8");
  qputenv("LANG", "en_GB.UTF-8");
  qputenv("LANGUAGE", "en");
  crestova::MapView::registerUrlScheme();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Crestova");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
