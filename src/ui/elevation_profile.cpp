#include "ui/elevation_profile.h"

#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "i18n/formats.h"
#include "profile/chart_space.h"
#include "profile/sun_markers.h"
#include "ui/elevation_profile_marker_button.h"
#include "ui/elevation_profile_pictograms.h"
#include "ui/map_popup.h"
#include "ui/outside_press_watch.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/theme.h"

namespace crestova::ui {
namespace {

using profile::ChartPoint;

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

QFont pixelFont(const QFont& base, int px, bool bold = false) {
  QFont font = base;
  font.setPixelSize(px);
  font.setBold(bold);
  return font;
}

// A dashed cosmetic pen: Qt counts dashes in pen widths, the chart's look counts them in pixels.
QPen dashedPen(const QColor& color, double width, double on, double off) {
  QPen pen(color, width, Qt::CustomDashLine, Qt::FlatCap);
  pen.setCosmetic(true);
  pen.setDashPattern({on / width, off / width});
  return pen;
}

// Centre of a pixel row or column, so that 1 px lines stay sharp.
double crisp(double v) { return std::floor(v) + 0.5; }

// Text over the chart: a thin dark halo keeps it readable where it crosses a line or the fill.
void drawHaloText(QPainter& p, const QRectF& box, int flags, const QString& text, const QColor& color) {
  p.setPen(withAlpha(theme::kBackground, 0.55));
  for (const QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)}) {
    p.drawText(box.translated(offset), flags, text);
  }
  p.setPen(color);
  p.drawText(box, flags, text);
}

const QColor kSunriseLine("#fbbf24");
const QColor kSunsetLine("#fb923c");
const QColor kSunriseText("#fde68a");
const QColor kSunsetText("#fed7aa");
const QColor kGridText("#cbd5e1");
const QColor kHeartRate("#f43f5e");

constexpr double kCursorDotRadius = 5.0;  // chart units of height
constexpr double kStemRadius = 1.6;
constexpr double kGlow = 5.0;   // pixels of soft glow around the cursor dot
constexpr int kPopupGap = 12;   // between the popup's tip and the bar
constexpr int kButtonLift = 6;  // between a pictogram's bottom and its marker's point
constexpr int kSunLabelTop = 22;
constexpr int kGridLabelLeft = 12;
constexpr int kEndLabelInset = 14;
constexpr int kEndLabelLift = 6;
constexpr int kCurrentLabelTop = 6;

}  // namespace

// The current-position pill is its own widget, kept above the marker buttons: a pictogram standing
// at the top of the chart must not hide where the player is.
class ElevationProfile::CurrentPill : public QWidget {
 public:
  explicit CurrentPill(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("elevCurrent"));
    addStyleClasses(this, QStringLiteral("elev-current"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

  void setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(rect());
    p.setPen(QPen(withAlpha(Qt::white, 0.10), 1));
    p.setBrush(withAlpha(theme::kRaised, 0.92));
    p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), pill.height() / 2, pill.height() / 2);
    p.setFont(pixelFont(font(), 11, true));
    p.setPen(theme::kText);
    p.drawText(pill, Qt::AlignCenter, text_);
  }

 private:
  QString text_;
};

ElevationProfile::ElevationProfile(MarkerSvgSource pictograms, QWidget* parent)
    : QWidget(parent), pictograms_(std::move(pictograms)) {
  addStyleClasses(this, QStringLiteral("elev-bar"));
  setObjectName(QStringLiteral("elevationProfile"));
  setAttribute(Qt::WA_NoMousePropagation);
  setMinimumHeight(40);
  currentPill_ = new CurrentPill(this);
}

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
  QCoreApplication::sendEvent(this, &changed);
}

// ---------------------------------------------------------------- data

void ElevationProfile::setTrack(const Track& track) {
  closePopup();
  series_ = profile::buildProfileSeries(track);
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
  placeCurrentPill();
  invalidateStatic();
}

void ElevationProfile::setProgress(double fraction) {
  if (!series_.drawable()) return;
  const QRegion before = cursorRegion();
  cursor_ = profile::sampleCursor(series_, fraction);
  currentLabel_ = cursor_ ? qs(profile::cursorLabel(series_, *cursor_)) : QString();
  update(before.united(cursorRegion()));
  placeCurrentPill();
}

void ElevationProfile::placeCurrentPill() {
  const QRectF rect = currentLabelRect();
  if (rect.isEmpty()) {
    currentPill_->hide();
    return;
  }
  currentPill_->setText(currentLabel_);
  currentPill_->setGeometry(rect.toAlignedRect());
  currentPill_->show();
}

void ElevationProfile::setPois(const std::vector<ProfileMarker>& markers) {
  closePopup();
  clearMarkers();
  markers_ = profile::placeMarkers(markers, series_);
  const qreal dpr = std::max<qreal>(2.0, devicePixelRatioF());
  const int grownSize = static_cast<int>(std::lround(ElevationProfileMarkerButton::kIconSize * 1.18));
  for (std::size_t i = 0; i < markers_.size(); ++i) {
    const std::string& kind = markers_[i].marker.kind;
    auto* button = new ElevationProfileMarkerButton(
        profileMarkerPictogram(pictograms_, kind, ElevationProfileMarkerButton::kIconSize, dpr),
        profileMarkerPictogram(pictograms_, kind, grownSize, dpr),
        [this](const QPoint& global, bool released) { scrubTo(global, released); }, this);
    button->setAccessibleName(qs(markers_[i].marker.name));
    addStyleClasses(button, QStringLiteral("elev-poi"));
    connect(button, &QAbstractButton::clicked, this, [this, i] { openPopupFor(static_cast<int>(i)); });
    buttons_.push_back(button);
  }
  placeMarkerButtons();
  for (auto* button : buttons_) button->show();
  currentPill_->raise();  // back on top of the new buttons (the popup was closed above)
  invalidateStatic();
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

void ElevationProfile::clearMarkers() {
  for (auto* button : buttons_) {
    button->hide();
    button->deleteLater();
  }
  buttons_.clear();
  markers_.clear();
}

QStringList ElevationProfile::gridLabels() const {
  QStringList labels;
  for (const auto& line : grid_) labels << qs(line.label);
  return labels;
}

QStringList ElevationProfile::sunLabels() const {
  QStringList labels;
  if (!series_.drawable()) return labels;
  for (const auto& mark : sunMarks_) labels << qs(sunMarkerLabel(mark));
  return labels;
}

QList<ElevationProfileMarkerButton*> ElevationProfile::markerButtons() const {
  return QList<ElevationProfileMarkerButton*>(buttons_.begin(), buttons_.end());
}

// ---------------------------------------------------------------- popup

MapPopup* ElevationProfile::popup() const { return popup_ && popup_->isOpen() ? popup_.data() : nullptr; }

void ElevationProfile::openPopupFor(int index) {
  if (index < 0 || index >= static_cast<int>(markers_.size()) || !poiClick_) return;
  const auto card = poiClick_(markers_[static_cast<std::size_t>(index)].marker);
  if (!card) return;
  closePopup();
  // It stands above the bar, so it lives in the window rather than in the bar.
  QWidget* host = window() != this ? window() : this;
  if (!popup_ || popup_->parentWidget() != host) {
    delete popup_.data();
    popup_ = new MapPopup(pictograms_, host);
    addStyleClasses(popup_, QStringLiteral("elev-popup"));
    popup_->setAttribute(Qt::WA_NoMousePropagation);
    popup_->closeButton()->setAccessibleName(QStringLiteral("close"));
    connect(popup_->closeButton(), &QPushButton::clicked, this, [this] { closePopup(); });
    delete popupWatch_;
    popupWatch_ = new OutsidePressWatch(
        popup_, {}, [this] { closePopup(); }, this);
  }
  const auto* button = buttons_[static_cast<std::size_t>(index)];
  const QPoint centre = button->mapTo(host, QPoint(button->width() / 2, 0));
  const int barTop = host == this ? 0 : mapTo(host, QPoint(0, 0)).y();
  popup_->showCard(QPoint(centre.x(), barTop - kPopupGap + MapPopup::kOffset), *card);
  popup_->raise();
  popupIndex_ = index;
  popupWatch_->arm();
}

void ElevationProfile::closePopup() {
  if (popupWatch_) popupWatch_->disarm();
  if (popup_) popup_->close();
  popupIndex_ = -1;
}

// ---------------------------------------------------------------- geometry

QRectF ElevationProfile::drawingArea() const {
  return QRectF(kInsetSide, kInsetTop, std::max(0, width() - 2 * kInsetSide),
                std::max(1, height() - kInsetTop - kInsetBottom));
}

QPointF ElevationProfile::toPixels(const ChartPoint& p) const {
  const QRectF area = drawingArea();
  return {area.left() + p.x / profile::kChartWidth * area.width(),
          area.top() + p.y / profile::kChartHeight * area.height()};
}

void ElevationProfile::placeMarkerButtons() {
  if (width() == 0 || height() == 0) return;
  constexpr int box = ElevationProfileMarkerButton::kBoxSize;
  constexpr int margin = (box - ElevationProfileMarkerButton::kIconSize) / 2;
  for (std::size_t i = 0; i < buttons_.size() && i < markers_.size(); ++i) {
    const QPointF at = toPixels(markers_[i].point);
    const double bottom = at.y() - kButtonLift + margin;
    // Markers near the top of the chart would stand above the bar, where nothing can show them.
    const double top = std::max(0.0, bottom - box);
    buttons_[i]->move(static_cast<int>(std::lround(at.x() - box / 2.0)), static_cast<int>(std::lround(top)));
  }
}

QRectF ElevationProfile::currentLabelRect() const {
  if (currentLabel_.isEmpty()) return {};
  const QFontMetricsF metrics(pixelFont(font(), 11, true));
  const double w = metrics.horizontalAdvance(currentLabel_) + 16;
  const double h = metrics.height() + 4;
  return QRectF((width() - w) / 2.0, kCurrentLabelTop, w, h);
}

QRegion ElevationProfile::cursorRegion() const {
  if (!cursor_ || !series_.drawable()) return {};
  const QRectF area = drawingArea();
  const QPointF dot = toPixels(cursor_->x, cursor_->y);
  const double reach = kCursorDotRadius / profile::kChartHeight * area.height() + kGlow + 3;
  QRegion region(QRectF(dot.x() - reach, area.top() - 1, 2 * reach, area.height() + 2).toAlignedRect());
  region += QRectF(dot.x() - reach, dot.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
  region += currentLabelRect().adjusted(-1, -1, 1, 1).toAlignedRect();
  return region;
}

// ---------------------------------------------------------------- painting

void ElevationProfile::invalidateStatic() {
  staticDirty_ = true;
  update();
}

void ElevationProfile::rebuildStaticLayer() {
  staticDirty_ = false;
  const qreal dpr = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * dpr).toSize();
  if (pixels.isEmpty()) {
    staticLayer_ = QPixmap();
    return;
  }
  if (staticLayer_.size() != pixels) staticLayer_ = QPixmap(pixels);
  staticLayer_.setDevicePixelRatio(dpr);
  staticLayer_.fill(Qt::transparent);
  QPainter painter(&staticLayer_);
  paintStatic(painter);
}

void ElevationProfile::paintStatic(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  const double w = width();
  const double h = height();

  // The bar.
  QPainterPath bar;
  bar.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 12, 12);
  p.fillPath(bar, withAlpha(theme::kBackground, 0.72));
  p.setPen(QPen(withAlpha(Qt::white, 0.06), 1));
  p.drawPath(bar);

  const QRectF area = drawingArea();
  const bool drawable = series_.drawable() && w > 0 && h > 0;

  p.save();
  p.setClipRect(area.adjusted(-2, -1, 2, 1));
  // Grid.
  p.setPen(dashedPen(withAlpha(Qt::white, 0.22), 1, 3, 3));
  for (const auto& line : grid_) {
    const double y = crisp(toPixels(0, line.y).y());
    p.drawLine(QPointF(toPixels(profile::kSideMargin, 0).x(), y),
               QPointF(toPixels(profile::kChartWidth - profile::kSideMargin, 0).x(), y));
  }
  // Sunrise and sunset.
  if (drawable) {
    for (const auto& mark : sunMarks_) {
      const bool rise = mark.kind == SunMarker::Kind::Sunrise;
      const double x = crisp(toPixels(profile::chartX(mark.cumDist / series_.totalDist), 0).x());
      p.setPen(dashedPen(withAlpha(rise ? kSunriseLine : kSunsetLine, 0.7), 1.2, 3, 3));
      p.drawLine(QPointF(x, toPixels(0, 6).y()), QPointF(x, toPixels(0, 96).y()));
    }
  }
  // Marker stems: round dots, sized by the chart's height so the stretch does not flatten them.
  const double stem = kStemRadius / profile::kChartHeight * area.height();
  QPen stemPen(theme::kBackground, 1.5);
  stemPen.setCosmetic(true);
  p.setPen(stemPen);
  p.setBrush(withAlpha(Qt::white, 0.85));
  for (const auto& marker : markers_) p.drawEllipse(toPixels(marker.point), stem, stem);
  p.setBrush(Qt::NoBrush);

  // Elevation fill and line.
  const auto polygon = [this](const std::vector<ChartPoint>& points) {
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const auto& point : points) poly << toPixels(point);
    return poly;
  };
  if (!line_.points.empty()) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(theme::kAccent, 0.18));
    p.drawPolygon(polygon(line_.fill()));
    p.setBrush(Qt::NoBrush);
    QPen linePen(theme::kAccent, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    linePen.setCosmetic(true);
    p.setPen(linePen);
    p.drawPolyline(polygon(line_.outline()));
  }
  if (heartRate_.size() >= 2) {
    QPen hrPen(withAlpha(kHeartRate, 0.85), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    hrPen.setCosmetic(true);
    p.setPen(hrPen);
    p.drawPolyline(polygon(heartRate_));
  }
  p.restore();

  // Texts, in pixels.
  const double labelBand = std::max(1.0, h - 12);
  p.setFont(pixelFont(font(), 9));
  for (const auto& line : grid_) {
    const double centre = kInsetTop + line.y / profile::kChartHeight * labelBand;
    drawHaloText(p, QRectF(kGridLabelLeft, centre - 8, w, 16), Qt::AlignLeft | Qt::AlignVCenter,
                 qs(line.label), withAlpha(kGridText, 0.78));
  }
  if (drawable) {
    p.setFont(pixelFont(font(), 9, true));
    const QFontMetricsF metrics(p.font());
    for (const auto& mark : sunMarks_) {
      const bool rise = mark.kind == SunMarker::Kind::Sunrise;
      const QString text = qs(sunMarkerLabel(mark));
      const double x = toPixels(profile::chartX(mark.cumDist / series_.totalDist), 0).x();
      const double tw = metrics.horizontalAdvance(text) + 2;
      drawHaloText(p, QRectF(x - tw / 2, kSunLabelTop, tw, metrics.height()), Qt::AlignCenter, text,
                   rise ? kSunriseText : kSunsetText);
    }
  }
  p.setFont(pixelFont(font(), 10, true));
  const QRectF ends(kEndLabelInset, 0, std::max(0.0, w - 2 * kEndLabelInset), h - kEndLabelLift);
  drawHaloText(p, ends, Qt::AlignLeft | Qt::AlignBottom, startLabel_, theme::kDimText);
  drawHaloText(p, ends, Qt::AlignRight | Qt::AlignBottom, endLabel_, theme::kDimText);
}

void ElevationProfile::paintCursor(QPainter& p) const {
  if (!cursor_ || !series_.drawable()) return;
  const QRectF area = drawingArea();
  const QPointF dot = toPixels(cursor_->x, cursor_->y);
  p.setRenderHint(QPainter::Antialiasing);
  const double x = crisp(dot.x());
  p.setPen(dashedPen(withAlpha(Qt::white, 0.7), 1, 2, 3));
  p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));

  const double r = kCursorDotRadius / profile::kChartHeight * area.height();
  QRadialGradient glow(dot, r + kGlow);
  glow.setColorAt(0.0, withAlpha(theme::kAccent, 0.55));
  glow.setColorAt(1.0, withAlpha(theme::kAccent, 0.0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(dot, r + kGlow, r + kGlow);
  QPen outline(theme::kAccent, 2);
  outline.setCosmetic(true);
  p.setPen(outline);
  p.setBrush(Qt::white);
  p.drawEllipse(dot, r, r);

}

void ElevationProfile::paintEvent(QPaintEvent* event) {
  if (staticDirty_) rebuildStaticLayer();
  QPainter painter(this);
  if (!staticLayer_.isNull()) {
    const qreal dpr = staticLayer_.devicePixelRatio();
    for (const QRect& r : event->region()) {
      painter.drawPixmap(r, staticLayer_, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
    }
  }
  paintCursor(painter);
}

void ElevationProfile::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeMarkerButtons();
  placeCurrentPill();
  invalidateStatic();
}

// ---------------------------------------------------------------- scrubbing

void ElevationProfile::reportScrub(double localX) {
  const QRectF area = drawingArea();
  if (area.width() <= 0) return;
  const double fraction = std::clamp((localX - area.left()) / area.width(), 0.0, 1.0);
  if (onScrub_) onScrub_(fraction);
}

void ElevationProfile::scrubTo(const QPoint& global, bool released) {
  if (released) {
    scrubbing_ = false;
    return;
  }
  scrubbing_ = true;
  reportScrub(mapFromGlobal(QPointF(global)).x());
}

void ElevationProfile::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // The press grabs the pointer: moves keep coming here until the release, wherever they go.
  scrubbing_ = true;
  reportScrub(event->position().x());
  event->accept();
}

void ElevationProfile::mouseMoveEvent(QMouseEvent* event) {
  if (!scrubbing_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  reportScrub(event->position().x());
  event->accept();
}

void ElevationProfile::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) scrubbing_ = false;
  event->accept();
}

bool ElevationProfile::event(QEvent* event) {
  if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::TouchCancel) scrubbing_ = false;
  return QWidget::event(event);
}

}  // namespace crestova::ui
