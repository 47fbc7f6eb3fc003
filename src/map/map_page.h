#pragma once
// The web page that holds the map, and the browser profile it runs in. The page can reach only
// the application's scheme: no file, no direct network access, no navigation away; links the
// map shows (attributions) open in the user's browser.

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

namespace crestova {

class AppSchemeHandler;

// Blocks every subresource request that is not for the application's scheme (or inline data).
class PageRequestFilter : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

// An off-the-record profile with the scheme handler and the request filter installed.
QWebEngineProfile* createMapProfile(AppSchemeHandler* handler, QObject* parent);

class MapPage : public QWebEnginePage {
  Q_OBJECT
 public:
  MapPage(QWebEngineProfile* profile, QObject* parent);

 signals:
  void scriptError(const QString& message);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override;
};

}  // namespace crestova
