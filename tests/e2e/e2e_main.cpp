// The map's URL scheme must be registered before the QApplication exists.
#include <gtest/gtest.h>

#include <QApplication>

#include "map/map_view.h"

int main(int argc, char** argv) {
  crestova::MapView::registerUrlScheme();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Crestova");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
