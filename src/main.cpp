// Crestova's window. Arguments: a track file to open, or a share link (an address with "#g=");
// or "--render TRACK -o OUT.webm ..." to make a video without the window's controls.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "app/render_run.h"
#include "map/map_view.h"
#include "platform/single_instance.h"
#include "product_version.h"
#include "video/render_arguments.h"

namespace {

// Qt ends the process on fatal errors (no display, no platform plugin); say why in plain words
// and leave with a failure status instead of aborting.
void reportFatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::fprintf(stderr, "%s\n", qPrintable(message));
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "Crestova cannot start.\n");
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }
}

constexpr int kRenderFailure = 2;

// A render's arguments and files, checked before a display is needed.
std::optional<crestova::video::RenderRequest> renderRequest(const std::vector<std::string>& arguments) {
  const crestova::video::RenderArguments parsed = crestova::video::parseRenderArguments(arguments);
  if (!parsed.request) {
    std::fprintf(stderr, "crestova: %s\n%s", parsed.error.c_str(), crestova::video::kRenderUsage);
    return std::nullopt;
  }
  if (const auto why = crestova::RenderRun::check(*parsed.request)) {
    std::fprintf(stderr, "crestova: %s\n", why->c_str());
    return std::nullopt;
  }
  return parsed.request;
}

int render(QApplication& app, const crestova::video::RenderRequest& request) {
  crestova::RenderRun run(request);
  QObject::connect(&run, &crestova::RenderRun::finished, &app,
                   [](int status) { QApplication::exit(status); });
  if (!run.start()) return kRenderFailure;
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> renderArguments;
  bool rendering = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--render") {
      rendering = true;
    } else {
      renderArguments.emplace_back(argv[i]);
    }
  }
  std::optional<crestova::video::RenderRequest> request;
  if (rendering && !(request = renderRequest(renderArguments))) return kRenderFailure;
  qInstallMessageHandler(reportFatal);
  crestova::MapView::registerUrlScheme();
  QApplication app(argc, argv);
  qInstallMessageHandler(nullptr);
  QApplication::setApplicationName("Crestova");
  QApplication::setApplicationVersion(crestova::kProductVersion);
  QApplication::setOrganizationDomain("crestova.app");
  QGuiApplication::setDesktopFileName("app.crestova.Crestova");
  if (request) return render(app, *request);

  // A window runs already: it opens the file and comes to the front.
  crestova::SingleInstance instance(crestova::SingleInstance::defaultName());
  if (instance.handOff(crestova::absoluteArguments(QApplication::arguments(), QDir::currentPath()))) return 0;
  if (const auto why = instance.listen()) {
    std::fprintf(stderr, "Crestova: later launches will open their own window: %s\n", qPrintable(*why));
  }

  crestova::Application application(crestova::startOptionsFromArguments(QApplication::arguments()));
  QObject::connect(&application, &crestova::Application::mapFailed, &app, [](const QString& message) {
    std::fprintf(stderr, "Crestova cannot show the map: %s\n", qPrintable(message));
    QApplication::exit(EXIT_FAILURE);
  });
  QObject::connect(&instance, &crestova::SingleInstance::argumentsReceived, &application,
                   &crestova::Application::openHandedOver);
  application.start();
  return app.exec();
}
