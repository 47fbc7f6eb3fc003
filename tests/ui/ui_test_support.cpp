#include "ui_test_support.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "ui/motion.h"

namespace crestova::ui::testing {

TimerFactory FakeTimers::factory() {
  auto registry = timers_;
  return [registry] { return std::make_unique<FakeTimer>(registry); };
}

std::vector<FakeTimer*> FakeTimers::running(int ms) const {
  std::vector<FakeTimer*> result;
  for (FakeTimer* t : *timers_) {
    if (t->isActive() && t->interval() == ms) result.push_back(t);
  }
  return result;
}

int FakeTimers::fire(int ms) {
  const auto due = running(ms);
  for (FakeTimer* t : due) {
    // A handler may delete other timers; fire only those still registered.
    if (std::find(timers_->begin(), timers_->end(), t) != timers_->end()) t->fire();
  }
  return static_cast<int>(due.size());
}

int FakeTimers::runningCount() const {
  return static_cast<int>(
      std::count_if(timers_->begin(), timers_->end(), [](FakeTimer* t) { return t->isActive(); }));
}

FakeTimer::FakeTimer(std::shared_ptr<std::vector<FakeTimer*>> registry) : registry_(std::move(registry)) {
  registry_->push_back(this);
}

FakeTimer::~FakeTimer() { std::erase(*registry_, this); }

void FakeTimer::start(int ms, std::function<void()> onTimeout) {
  ms_ = ms;
  onTimeout_ = std::move(onTimeout);
  active_ = true;
}

void FakeTimer::fire() {
  if (!active_) return;
  active_ = false;
  auto handler = onTimeout_;
  if (handler) handler();
}

void FakeFileDialogs::choose(QWidget*, const FilePickerRequest& request,
                             std::function<void(const QStringList&)> done) {
  ++requests_;
  last_ = request;
  done_ = std::move(done);
}

void FakeFileDialogs::answer(const QStringList& files) {
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(files);
}

void MapStandIn::acceptTouches() {
  acceptTouches_ = true;
  setAttribute(Qt::WA_AcceptTouchEvents);
}

bool MapStandIn::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      if (acceptTouches_) {
        event->accept();
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void MapStandIn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient ground(0, 0, width(), height());
  ground.setColorAt(0, QColor(0x3d, 0x5a, 0x3e));
  ground.setColorAt(0.5, QColor(0x6b, 0x7d, 0x5a));
  ground.setColorAt(1, QColor(0x8f, 0x86, 0x6d));
  p.fillRect(rect(), ground);
  // Contour-like ridges.
  for (int i = 0; i < 14; ++i) {
    QPainterPath ridge;
    const double base = height() * (0.1 + i * 0.065);
    ridge.moveTo(0, base);
    for (int x = 0; x <= width(); x += 20) {
      ridge.lineTo(x, base + 18 * std::sin(x / 90.0 + i) + 10 * std::sin(x / 37.0 + 2 * i));
    }
    p.setPen(QPen(QColor(255, 255, 255, 28), 1.2));
    p.drawPath(ridge);
  }
  // A lake and a track.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x4a, 0x7f, 0xa8));
  p.drawEllipse(QPointF(width() * 0.72, height() * 0.3), width() * 0.07, height() * 0.05);
  QPainterPath track;
  track.moveTo(width() * 0.15, height() * 0.7);
  track.cubicTo(width() * 0.3, height() * 0.3, width() * 0.5, height() * 0.8, width() * 0.65,
                height() * 0.45);
  track.cubicTo(width() * 0.75, height() * 0.25, width() * 0.85, height() * 0.5, width() * 0.9,
                height() * 0.35);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 200), 7, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(track);
  QLinearGradient slope(width() * 0.15, 0, width() * 0.9, 0);
  slope.setColorAt(0, QColor(0x22, 0xc5, 0x5e));
  slope.setColorAt(0.5, QColor(0xfa, 0xcc, 0x15));
  slope.setColorAt(1, QColor(0xef, 0x44, 0x44));
  p.setPen(QPen(QBrush(slope), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(track);
}

namespace {

std::string number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

app::ScreenCallbacks CallbackLog::callbacks() {
  app::ScreenCallbacks cb;
  auto add = [this](std::string text) { calls.push_back(std::move(text)); };
  auto none = [add](const char* name) { return [add, name] { add(std::string(name) + "()"); }; };
  auto flag = [add](const char* name) {
    return [add, name](bool on) { add(std::string(name) + "(" + (on ? "true" : "false") + ")"); };
  };
  auto num = [add](const char* name) {
    return [add, name](double v) { add(std::string(name) + "(" + number(v) + ")"); };
  };
  auto text = [add](const char* name) {
    return [add, name](const std::string& s) { add(std::string(name) + "(" + s + ")"); };
  };
  auto file = [add](const char* name) {
    return [add, name](const std::filesystem::path& p) {
      add(std::string(name) + "(" + p.filename().string() + ")");
    };
  };
  auto files = [add](const char* name) {
    return [add, name](const app::ScreenCallbacks::Files& list) {
      std::string joined;
      for (const auto& p : list) joined += (joined.empty() ? "" : ",") + p.filename().string();
      add(std::string(name) + "(" + joined + ")");
    };
  };
  auto point = [add](const char* name) {
    return [add, name](double lng, double lat) {
      add(std::string(name) + "(" + number(lng) + "," + number(lat) + ")");
    };
  };
  cb.onFile = file("onFile");
  cb.onBundle = file("onBundle");
  cb.onPlayToggle = none("onPlayToggle");
  cb.onReset = none("onReset");
  cb.onScrub = num("onScrub");
  cb.onSpeed = num("onSpeed");
  cb.onPitch = num("onPitch");
  cb.onExaggeration = num("onExaggeration");
  cb.onFollow = text("onFollow");
  cb.onStyle = text("onStyle");
  cb.onRecordStart = none("onRecordStart");
  cb.onRecordStop = none("onRecordStop");
  cb.onFit = none("onFit");
  cb.onOpenLibrary = none("onOpenLibrary");
  cb.onPickLibraryHike = [add](const HikeEntry&) { add("onPickLibraryHike"); };
  cb.onShowElevation = flag("onShowElevation");
  cb.onShowGradient = flag("onShowGradient");
  cb.onShowWaypoints = flag("onShowWaypoints");
  cb.onShowKmMarkers = flag("onShowKmMarkers");
  cb.onShowSurface = flag("onShowSurface");
  cb.onShowPhotos = flag("onShowPhotos");
  cb.onShowPoiKind = [add](const std::string& kind, bool on) {
    add("onShowPoiKind(" + kind + "," + (on ? "true" : "false") + ")");
  };
  cb.onLocale = text("onLocale");
  cb.onPhotoFiles = files("onPhotoFiles");
  cb.onCameraPick = files("onCameraPick");
  cb.onWeatherRefresh = none("onWeatherRefresh");
  cb.onPrepareOffline = none("onPrepareOffline");
  cb.onClearOffline = none("onClearOffline");
  cb.onShare = none("onShare");
  cb.onExportGpx = none("onExportGpx");
  cb.onAddFlag = point("onAddFlag");
  cb.onAddPhotoAt = point("onAddPhotoAt");
  cb.onEditorEnter = none("onEditorEnter");
  cb.onDepartureChange = text("onDepartureChange");
  return cb;
}

ScreenFixture::ScreenFixture(int width, int height, app::InitialDisplayValues initial) {
  setAnimationsEnabled(false);
  map = new MapStandIn;
  ScreenOptions options;
  options.fileDialogs = dialogs;
  options.timers = timers.factory();
  options.openExternal = [this](const QUrl& url) {
    log.calls.push_back("openExternal(" + url.toString().toStdString() + ")");
  };
  screen = buildScreen(map, log.callbacks(), initial, options);
  screen->resize(width, height);
  screen->show();
}

ScreenFixture::~ScreenFixture() { delete screen; }

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

}  // namespace crestova::ui::testing
