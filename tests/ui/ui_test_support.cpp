/*
 * Replaces what surrounds a screen under test with parts the test controls. ScreenFixture builds
 * the screen with a painted map, timers that run when the test fires them, file dialogs that wait
 * for an answer, and an event log as the target of its handlers. A test acts on the screen, fires
 * timers or answers dialogs, and then reads the recorded calls as strings. Timers register
 * themselves in a list shared with the FakeTimers that made them, and the screen must be destroyed
 * before the log and the other helpers.
 */
#include "ui_test_support.h"

#include <QTextDocument>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "ui/motion.h"

namespace crestova::ui::testing {

// The returned function holds its own share of the registry, so it and its timers stay valid even
// if they outlive this object.
TimerFactory FakeTimers::factory() {
  auto registry = timers_;
  return [registry] { return std::make_unique<FakeTimer>(registry); };
}

// The order is that in which the timers were constructed. Restarting a timer does not move it to
// the end.
std::vector<FakeTimer*> FakeTimers::running(int ms) const {
  std::vector<FakeTimer*> result;
  for (FakeTimer* t : *timers_) {
    if (t->isActive() && t->interval() == ms) result.push_back(t);
  }
  return result;
}

int FakeTimers::fire(int ms) {
  // Works on a snapshot, since a handler may create or delete timers and so change the registry. A
  // timer started by a handler during this call waits for the next one, even with the same
  // interval. One that an earlier handler stopped is skipped by its own active check. The result
  // is the number found running at the start.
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
  // The registry holds plain pointers. The destructor takes this one out again, and fire() relies
  // on that to tell which timers still exist.
  registry_->push_back(this);
}

FakeTimer::~FakeTimer() { std::erase(*registry_, this); }

// Starting a running timer replaces its interval and handler. No clock is involved, so the
// interval serves only as the key by which tests find the timer.
void FakeTimer::start(int ms, std::function<void()> onTimeout) {
  ms_ = ms;
  onTimeout_ = std::move(onTimeout);
  active_ = true;
}

void FakeTimer::fire() {
  if (!active_) return;
  // The timer is inactive before its handler runs, so a handler that starts it again leaves it
  // running. The handler is copied first because it may replace onTimeout_ or delete the timer,
  // and no member is touched after the call.
  active_ = false;
  auto handler = onTimeout_;
  if (handler) handler();
}

void FakeFileDialogs::choose(QWidget*, const FilePickerRequest& request,
                             std::function<void(const QStringList&)> done) {
  // The counter is shared by open and save requests. A new request replaces an unanswered one of
  // the same kind, whose callback is then dropped without being called.
  ++requests_;
  last_ = request;
  done_ = std::move(done);
}

void FakeFileDialogs::answer(const QStringList& files) {
  // The slot is emptied before the callback runs, so a callback that opens another dialog keeps
  // its new request pending. Setting it to null is needed because a moved-from std::function has
  // no defined content. A second answer without a new request does nothing.
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(files);
}

void FakeFileDialogs::chooseSave(QWidget*, const SaveFileRequest& request,
                                 std::function<void(const QString&)> done) {
  ++requests_;
  lastSave_ = request;
  saveDone_ = std::move(done);
}

void FakeFileDialogs::answerSave(const QString& file) {
  // Save requests have a slot of their own, so one can be pending beside an open request and the
  // two are answered separately.
  auto done = std::move(saveDone_);
  saveDone_ = nullptr;
  if (done) done(file);
}

void MapStandIn::acceptTouches() {
  acceptTouches_ = true;
  setAttribute(Qt::WA_AcceptTouchEvents);
}

// Qt sends the updates and the end of a touch to a widget that accepted its begin, so the whole
// family is accepted together. Until acceptTouches() is called, touches take the default path.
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
    // The fourteen lines start at 10 % of the height and are 6.5 % apart, so the last one lies at
    // 94.5 %.
    const double base = height() * (0.1 + i * 0.065);
    ridge.moveTo(0, base);
    for (int x = 0; x <= width(); x += 20) {
      // Two waves of 18 and 10 pixels move a ridge by less than 28 pixels from its base. The line
      // number shifts their phase, so neighbouring ridges differ in shape.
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
  // Without this the path would be filled with the lake's colour, because the brush is still set.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 200), 7, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(track);
  // The gradient runs between the x positions where the track starts and ends, so the line goes
  // from green through yellow to red along its whole width.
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

// Each slot points to this same log, so the log must outlive whatever uses the handlers. A test
// for a smaller set of features can copy single slots from the result.
app::ScreenEvents EventLog::events() {
  app::ScreenEvents e;
  e.playback = this;
  e.track = this;
  e.settings = this;
  e.display = this;
  e.window = this;
  e.markers = this;
  e.photos = this;
  e.flags = this;
  e.popups = this;
  e.outsideData = this;
  e.bundles = this;
  e.editor = this;
  e.recording = this;
  e.library = this;
  e.offline = this;
  e.update = this;
  return e;
}

int EventLog::count(const std::string& name) const {
  // The opening bracket is part of the prefix, so "onShow" does not count "onShowPhotos(true)".
  // Searching backwards from position 0 can match only at the start of the string.
  return static_cast<int>(std::count_if(
      calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(name + "(", 0) == 0; }));
}

namespace {

std::string flag(bool on) { return on ? "true" : "false"; }

std::string fileNames(const app::Files& list) {
  std::string joined;
  // Only the file name is kept, so expected strings do not depend on the folder: two images give
  // "a.jpg,b.jpg" and an empty list gives an empty string.
  for (const auto& p : list) joined += (joined.empty() ? "" : ",") + p.filename().string();
  return joined;
}

// Longitude comes first, as in the handlers' parameters.
std::string point(double lng, double lat) { return number(lng) + "," + number(lat); }

}  // namespace

void EventLog::onPlayToggle() { calls.push_back("onPlayToggle()"); }
void EventLog::onReset() { calls.push_back("onReset()"); }
void EventLog::onScrub(double v) { calls.push_back("onScrub(" + number(v) + ")"); }
void EventLog::onFit() { calls.push_back("onFit()"); }
void EventLog::onFile(const std::filesystem::path& p) {
  calls.push_back("onFile(" + p.filename().string() + ")");
}
void EventLog::onSpeed(double v) { calls.push_back("onSpeed(" + number(v) + ")"); }
void EventLog::onPitch(double v) { calls.push_back("onPitch(" + number(v) + ")"); }
void EventLog::onExaggeration(double v) { calls.push_back("onExaggeration(" + number(v) + ")"); }
void EventLog::onFollow(const std::string& s) { calls.push_back("onFollow(" + s + ")"); }
void EventLog::onStyle(const std::string& s) { calls.push_back("onStyle(" + s + ")"); }
void EventLog::onLocale(const std::string& s) { calls.push_back("onLocale(" + s + ")"); }
void EventLog::onDepartureChange(const std::string& s) { calls.push_back("onDepartureChange(" + s + ")"); }
void EventLog::onShowElevation(bool on) { calls.push_back("onShowElevation(" + flag(on) + ")"); }
void EventLog::onShowGradient(bool on) { calls.push_back("onShowGradient(" + flag(on) + ")"); }
void EventLog::onShowWaypoints(bool on) { calls.push_back("onShowWaypoints(" + flag(on) + ")"); }
// Resizes come with every layout; logged only where a test asks for them.
void EventLog::onWindowResize(const app::WindowSize& size) {
  if (logResizes) calls.push_back("onWindowResize(" + number(size.width) + "," + number(size.height) + ")");
}
void EventLog::onShowKmMarkers(bool on) { calls.push_back("onShowKmMarkers(" + flag(on) + ")"); }
void EventLog::onShowPhotos(bool on) { calls.push_back("onShowPhotos(" + flag(on) + ")"); }
void EventLog::onPhotoFiles(const app::Files& l) { calls.push_back("onPhotoFiles(" + fileNames(l) + ")"); }
void EventLog::onCameraPick(const app::Files& l) { calls.push_back("onCameraPick(" + fileNames(l) + ")"); }
void EventLog::onAddPhotoAt(double lng, double lat) {
  calls.push_back("onAddPhotoAt(" + point(lng, lat) + ")");
}
// Kept as a point in its own list and not in calls, so count() does not see it and clear() does
// not remove it.
void EventLog::onMapContextRequest(int x, int y) { contextRequests.emplace_back(x, y); }
void EventLog::onAddFlag(double lng, double lat) { calls.push_back("onAddFlag(" + point(lng, lat) + ")"); }
// The whole record is stored so tests can check its fields. Like the context requests, it stays
// out of calls and survives clear().
void EventLog::onFlagSave(const app::FlagSaveRecord& flag) { savedFlags.push_back(flag); }
void EventLog::onFlagDelete(const std::string& id) { calls.push_back("onFlagDelete(" + id + ")"); }
void EventLog::onMapPopupLink(const std::string& target) {
  calls.push_back("onMapPopupLink(" + target + ")");
}
void EventLog::onEscapeKey() { calls.push_back("onEscapeKey()"); }
void EventLog::onShowSurface(bool on) { calls.push_back("onShowSurface(" + flag(on) + ")"); }
void EventLog::onShowPoiKind(const std::string& kind, bool on) {
  calls.push_back("onShowPoiKind(" + kind + "," + flag(on) + ")");
}
void EventLog::onWeatherRefresh() { calls.push_back("onWeatherRefresh()"); }
void EventLog::onBundle(const std::filesystem::path& p) {
  calls.push_back("onBundle(" + p.filename().string() + ")");
}
void EventLog::onShare() { calls.push_back("onShare()"); }
void EventLog::onExportGpx() { calls.push_back("onExportGpx()"); }
void EventLog::onEditorEnter() { calls.push_back("onEditorEnter()"); }
void EventLog::onEditorSave() { calls.push_back("onEditorSave()"); }
void EventLog::onEditorCancel() { calls.push_back("onEditorCancel()"); }
void EventLog::onEditorUndo() { calls.push_back("onEditorUndo()"); }
void EventLog::onEditorRedo() { calls.push_back("onEditorRedo()"); }
void EventLog::onEditorClear() { calls.push_back("onEditorClear()"); }
void EventLog::onEditorProfileChange(const std::string& s) {
  calls.push_back("onEditorProfileChange(" + s + ")");
}
void EventLog::onEditorDownload() { calls.push_back("onEditorDownload()"); }
// The three values are joined by commas without escaping, so a comma inside a name looks like a
// separator in the log.
void EventLog::onEditorWaypointSave(const std::string& id, const std::string& name,
                                    const std::string& description) {
  calls.push_back("onEditorWaypointSave(" + id + "," + name + "," + description + ")");
}
void EventLog::onEditorWaypointDelete(const std::string& id) {
  calls.push_back("onEditorWaypointDelete(" + id + ")");
}
void EventLog::onEditorSearchSelect(double lng, double lat) {
  calls.push_back("onEditorSearchSelect(" + point(lng, lat) + ")");
}
void EventLog::onEditorCloseLoop() { calls.push_back("onEditorCloseLoop()"); }
void EventLog::onEditorRetry() { calls.push_back("onEditorRetry()"); }
void EventLog::onRecordStart() { calls.push_back("onRecordStart()"); }
void EventLog::onRecordStop() { calls.push_back("onRecordStop()"); }
void EventLog::onCinemaKey() { calls.push_back("onCinemaKey()"); }
void EventLog::onOpenLibrary() { calls.push_back("onOpenLibrary()"); }
// The entry itself is not recorded, only that one was picked.
void EventLog::onPickLibraryHike(const HikeEntry&) { calls.push_back("onPickLibraryHike()"); }
void EventLog::onPrepareOffline() { calls.push_back("onPrepareOffline()"); }
void EventLog::onClearOffline() { calls.push_back("onClearOffline()"); }
void EventLog::onCancelOffline() { calls.push_back("onCancelOffline()"); }
void EventLog::onUpdateOpen() { calls.push_back("onUpdateOpen()"); }
void EventLog::onUpdateDismiss() { calls.push_back("onUpdateDismiss()"); }

// Passes the full set of handlers, so the screen offers every feature the log covers.
ScreenFixture::ScreenFixture(int width, int height, app::InitialDisplayValues initial)
    : ScreenFixture([](EventLog& log) { return log.events(); }, width, height, std::move(initial)) {}

ScreenFixture::ScreenFixture(const std::function<app::ScreenEvents(EventLog&)>& only, int width, int height)
    : ScreenFixture(only, width, height, {}) {}

ScreenFixture::ScreenFixture(const std::function<app::ScreenEvents(EventLog&)>& only, int width, int height,
                             app::InitialDisplayValues initial) {
  // Switched off before the screen is built, so that nothing starts with animations on. It is a
  // setting outside the fixture, and the destructor does not restore it.
  setAnimationsEnabled(false);
  map = new MapStandIn;
  ScreenOptions options;
  options.fileDialogs = dialogs;
  options.timers = timers.factory();
  // Links opened outside the app go into the same list as the handlers' calls, so their order
  // relative to those can be checked. The function keeps a pointer to the fixture, which must
  // therefore stay where it is while the screen exists.
  options.openExternal = [this](const QUrl& url) {
    log.calls.push_back("openExternal(" + url.toString().toStdString() + ")");
  };
  screen = buildScreen(map, only(log), initial, options);
  // Sized before it is shown, so the first visible layout already has the width the test asked
  // for.
  screen->resize(width, height);
  screen->show();
}

// Runs before the members are destroyed, so the log, timers and dialogs still exist while the
// screen is torn down.
ScreenFixture::~ScreenFixture() { delete screen; }

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

QString shownToolTip(const QWidget& widget) {
  const QString tip = widget.toolTip();
  // Plain text is returned untouched. Text that looks like markup goes through a document, which
  // drops the tags and decodes entities: "<b>A &amp; B</b>" gives "A & B".
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument document;
  document.setHtml(tip);
  return document.toPlainText();
}

}  // namespace crestova::ui::testing
