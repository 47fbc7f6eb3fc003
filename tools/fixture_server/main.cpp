// crestova-fixture-server: stands in for the public map services on loopback.
//   crestova-fixture-server --port N     (0 picks a free port)
// Prints "listening on http://127.0.0.1:PORT" as its first line, serves until SIGTERM or SIGINT.

#include <QGuiApplication>
#include <QThreadPool>
#include <cstdio>
#include <cstring>
#include <string>

#include "fixture_server/http_server.h"
#include "fixture_server/routes.h"
#include "fixture_server/stop_signals.h"

namespace {

bool parsePort(const char* text, quint16& port) {
  if (text == nullptr || *text == '\0' || std::strlen(text) > 5) return false;
  long value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + (*c - '0');
  }
  if (value > 65535) return false;
  port = static_cast<quint16>(value);
  return true;
}

// The offscreen platform complains about a missing runtime directory it never needs here.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths:"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int usage() {
  std::fprintf(stderr, "usage: crestova-fixture-server --port N   (0 picks a free port)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  quint16 port = 0;
  bool havePort = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      havePort = parsePort(argv[++i], port);
    } else if (arg.rfind("--port=", 0) == 0) {
      havePort = parsePort(argv[i] + 7, port);
    } else {
      return usage();
    }
    if (!havePort) return usage();
  }
  if (!havePort) return usage();

  // Fonts for the glyph ranges need a GUI application; it never shows a window.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quietMessages);
  QGuiApplication app(argc, argv);
  crestova::fixture::StopSignals stop([] { QGuiApplication::quit(); });
  if (!stop.ok()) {
    std::fprintf(stderr, "cannot watch for stop signals\n");
    return 1;
  }
  int status = 0;
  {
    crestova::fixture::HttpServer server;
    crestova::fixture::Routes routes(server);
    if (!server.listen(QHostAddress::LocalHost, port)) {
      std::fprintf(stderr, "cannot listen on port %u: %s\n", port, qPrintable(server.errorString()));
      return 1;
    }
    std::printf("listening on http://127.0.0.1:%u\n", server.port());
    std::fflush(stdout);
    status = app.exec();
    // Tile work still running posts back to the routes; let it finish while they exist.
    QThreadPool::globalInstance()->waitForDone();
  }
  return status;
}
