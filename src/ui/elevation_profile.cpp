// The elevation profile's data and geometry. Painting, the marker buttons with their popup, and
// scrubbing are in elevation_profile_painting.cpp, elevation_profile_markers.cpp and
// elevation_profile_scrubbing.cpp.
#include "ui/elevation_profile.h"

#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QFontMetricsF>
#include <algorithm>

#include "i18n/formats.h"
#include "profile/chart_space.h"
#include "profile/sun_markers.h"
#include "ui/elevation_profile_current_pill.h"
#include "ui/elevation_profile_look.h"
#include "ui/map_popup.h"
#include "ui/outside_press_watch.h"
#include "ui/style_class.h"
#include "ui/text.h"

namespace crestova::ui {

using profile_look::kCurrentLabelTop;
using profile_look::kCursorDotRadius;
using profile_look::kGlow;

// Mouse events the bar does not handle stop here and do not reach the parent widget.
ElevationProfile::ElevationProfile(MarkerSvgSource pictograms, QWidget* parent)
    : QWidget(parent), pictograms_(std::move(pictograms)) {
  addStyleClasses(this, QStringLiteral("elev-bar"));
  setObjectName(QStringLiteral("elevationProfile"));
  setAttribute(Qt::WA_NoMousePropagation);
  setMinimumHeight(40);
  currentPill_ = new CurrentPill(this);
}

// A popup that is still a child of the bar is left to Qt, which deletes children with their
// parent; one parented elsewhere is deleted here.
ElevationProfile::~ElevationProfile() {
  if (popupWatch_) popupWatch_->disarm();
  // The popup lives in the window, outside the bar.
  if (popup_ && popup_->parentWidget() != this) delete popup_.data();
}

void ElevationProfile::setShownBySetting(bool visible) {
  // Shown first, then the class: a screen holding the bar reacts to the class and has the last word.
  // It is told even when the class stays as it was, since showing may have overruled it.
  QWidget::setVisible(visible);
  setStyleClass(this, QStringLiteral("hidden"), !visible);
  QDynamicPropertyChangeEvent changed(kStyleClassProperty);
  // sendEvent() delivers before it returns, so the event can live on the stack and a listener's
  // decision is in force when the caller continues.
  QCoreApplication::sendEvent(this, &changed);
}

// ---------------------------------------------------------------- data

void ElevationProfile::setTrack(const Track& track) { setTrackSeries(track, profile::buildProfileSeries(track)); }

// Replaces the whole chart. The series is stored first because the lines, the grid, the end label
// and setProgress() are all derived from series_. A series that is not drawable keeps its labels,
// with 0.0 as the end distance.
void ElevationProfile::setTrackSeries(const Track&, profile::ProfileSeries series) {
  closePopup();
  series_ = std::move(series);
  line_ = profile::elevationLine(series_);
  heartRate_ = profile::heartRateLine(series_);
  grid_ = profile::gridLines(series_);
  clearMarkers();
  startLabel_ = QStringLiteral("0 ") + translated("distance.km");
  endLabel_ = qs(i18n::formatKm(series_.drawable() ? series_.totalDist : 0.0));
  if (series_.drawable()) {
    setProgress(0.0);
  } else {
    // Nothing of the previous track's position may stay on an empty chart.
    cursor_.reset();
    currentLabel_.clear();
  }
  // Needed for the empty chart, where the cleared label makes the pill hide; setProgress() has
  // already placed it otherwise.
  placeCurrentPill();
  invalidateStatic();
}

void ElevationProfile::setProgress(double fraction) {
  if (!series_.drawable()) return;
  // Taken before the cursor moves. Old and new regions are repainted together, so no trace of the
  // former position stays and the rest of the chart is left alone.
  const QRegion before = cursorRegion();
  cursor_ = profile::sampleCursor(series_, fraction);
  currentLabel_ = cursor_ ? qs(profile::cursorLabel(series_, *cursor_)) : QString();
  update(before.united(cursorRegion()));
  placeCurrentPill();
}

void ElevationProfile::placeCurrentPill() {
  const QRectF rect = currentLabelRect();
  // No label means an empty rectangle, and the pill hides. Otherwise toAlignedRect() rounds
  // outwards, so fractional sizes never cut the text.
  if (rect.isEmpty()) {
    currentPill_->hide();
    return;
  }
  currentPill_->setText(currentLabel_);
  currentPill_->setGeometry(rect.toAlignedRect());
  currentPill_->show();
}

void ElevationProfile::setSunMarkers(const std::vector<SunMarker>& marks) {
  sunMarks_ = marks;
  invalidateStatic();
}

void ElevationProfile::onScrub(std::function<void(double)> handler) { onScrub_ = std::move(handler); }

void ElevationProfile::onPoiClick(
    std::function<std::optional<app::PopupCard>(const ProfileMarker&)> provider) {
  poiClick_ = std::move(provider);
}

void ElevationProfile::onPopupLink(std::function<void(const std::string& target)> handler) {
  popupLink_ = std::move(handler);
}

QStringList ElevationProfile::gridLabels() const {
  QStringList labels;
  for (const auto& line : grid_) labels << qs(line.label);
  return labels;
}

// The marks are kept while the series is not drawable, but no labels are reported for them.
QStringList ElevationProfile::sunLabels() const {
  QStringList labels;
  if (!series_.drawable()) return labels;
  for (const auto& mark : sunMarks_) labels << qs(sunMarkerLabel(mark));
  return labels;
}

// ---------------------------------------------------------------- geometry

QRectF ElevationProfile::drawingArea() const {
  return QRectF(kInsetSide, kInsetTop, std::max(0, width() - 2 * kInsetSide),
                std::max(1, height() - kInsetTop - kInsetBottom));
}

// Scales chart units to the drawing area: x = 0 is its left edge and x = kChartWidth its right
// edge, so half of kChartWidth in an area 600 wide lands 300 from the left. y grows downwards in
// both systems.
QPointF ElevationProfile::toPixels(const profile::ChartPoint& p) const {
  const QRectF area = drawingArea();
  return {area.left() + p.x / profile::kChartWidth * area.width(),
          area.top() + p.y / profile::kChartHeight * area.height()};
}

// Centred on the full width of the bar, not on the cursor: text 84 wide gives a box of 100, which
// starts at 200 in a bar 500 wide. The 16 is 8 of padding on each side.
QRectF ElevationProfile::currentLabelRect() const {
  if (currentLabel_.isEmpty()) return {};
  const QFontMetricsF metrics(profile_look::currentLabelFont(font()));
  const double w = metrics.horizontalAdvance(currentLabel_) + 16;
  const double h = metrics.height() + 4;
  return QRectF((width() - w) / 2.0, kCurrentLabelTop, w, h);
}

// Covers what moves with the cursor: a strip over the full height of the drawing area, the dot and
// the label. setProgress() repaints just this region, so anything drawn further out would leave
// remains behind.
QRegion ElevationProfile::cursorRegion() const {
  if (!cursor_ || !series_.drawable()) return {};
  const QRectF area = drawingArea();
  const QPointF dot = toPixels(cursor_->x, cursor_->y);
  // The dot radius is in chart units and scales with the height of the area; the glow and the
  // spare 3 are pixels.
  const double reach = kCursorDotRadius / profile::kChartHeight * area.height() + kGlow + 3;
  QRegion region(QRectF(dot.x() - reach, area.top() - 1, 2 * reach, area.height() + 2).toAlignedRect());
  // Near the top or bottom of the chart the dot reaches past the strip, which extends only 1
  // beyond the area.
  region += QRectF(dot.x() - reach, dot.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
  region += currentLabelRect().adjusted(-1, -1, 1, 1).toAlignedRect();
  return region;
}

// The series and the cursor are in chart units and survive a resize. Only what was worked out in
// pixels is redone: the marker buttons, the pill and the static drawing.
void ElevationProfile::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeMarkerButtons();
  placeCurrentPill();
  invalidateStatic();
}

}  // namespace crestova::ui
