// The map's URL scheme has to be known before the QApplication exists, and the browser's sandbox
// does not start as root: both are settled before main() runs.
#include <unistd.h>

#include <QtGlobal>

#include "map/map_view.h"

namespace {

const bool kReady = [] {
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  crestova::MapView::registerUrlScheme();
  return true;
}();

}  // namespace
