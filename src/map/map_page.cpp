/*
 * Decides what the map's page may load and where its links lead. Navigations are judged in
 * acceptNavigationRequest, subresource requests in the profile's interceptor, and new windows
 * become a short-lived page that passes web addresses to the system browser. createMapProfile
 * joins the scheme handler and the interceptor to the profile a MapPage is then built on.
 */
#include "map/map_page.h"

#include <QDesktopServices>
#include <QWebEngineSettings>

#include "map/app_scheme.h"
#include "map/app_scheme_handler.h"

namespace crestova {

namespace {

// A file or mailto address gives false, as does a web address without a host. Both places that
// open the system browser ask this first.
bool isWebLink(const QUrl& url) {
  return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

// Stands in for a new window (a link with target "_blank"): hands the address to the system
// browser instead of loading it, then goes away.
class ExternalLinkPage : public QWebEnginePage {
 public:
  ExternalLinkPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (isWebLink(url)) QDesktopServices::openUrl(url);
    // One request is all this page lives for, whether or not it was a web link. Deletion is
    // deferred because the engine is still inside a call to this object.
    deleteLater();
    return false;
  }
};

}  // namespace

void PageRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  // Navigations are judged by the page itself (acceptNavigationRequest).
  if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) return;
  // Scheme and host must both match. data and blob addresses name content the page already holds,
  // so they need no network.
  const bool allowed = (url.scheme() == kAppScheme && url.host() == kAppHost) || url.scheme() == "data" ||
                       url.scheme() == "blob";
  if (!allowed) info.block(true);
}

QWebEngineProfile* createMapProfile(AppSchemeHandler* handler, QObject* parent) {
  auto* profile = new QWebEngineProfile(parent);  // off the record: the page keeps nothing on disk
  profile->installUrlSchemeHandler(kAppScheme, handler);
  // The profile does not take ownership of its interceptor; making it a child ties their lifetimes
  // together.
  profile->setUrlRequestInterceptor(new PageRequestFilter(profile));
  auto* settings = profile->settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  return profile;
}

MapPage::MapPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
  // The geolocation control asks only when the user presses it.
  connect(this, &QWebEnginePage::featurePermissionRequested, this,
          [this](const QUrl& origin, Feature feature) {
            const bool ours = origin.scheme() == kAppScheme && origin.host() == kAppHost;
            // Every request is answered: geolocation for the application's own origin is granted,
            // while another feature, such as the camera, or another origin is denied.
            setFeaturePermission(
                origin, feature,
                ours && feature == Geolocation ? PermissionGrantedByUser : PermissionDeniedByUser);
          });
}

bool MapPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  // The whole address is compared, so index.html with a query or a fragment does not match.
  if (isMainFrame && url == appUrl("/index.html")) return true;
  // Only a clicked link opens the browser; a redirect, for one, is refused without opening
  // anything.
  if (type == NavigationTypeLinkClicked && isWebLink(url)) QDesktopServices::openUrl(url);
  return false;
}

// The target is not known yet; the new page learns it from its first navigation request. Being a
// child of this page, it is cleaned up even if no request comes.
QWebEnginePage* MapPage::createWindow(WebWindowType) { return new ExternalLinkPage(profile(), this); }

void MapPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                       const QString& source) {
  // Warnings and plain log lines are dropped.
  if (level == ErrorMessageLevel) emit scriptError(QString("%1 (%2:%3)").arg(message, source).arg(line));
}

}  // namespace crestova
