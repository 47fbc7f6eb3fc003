#pragma once
// The elevation profile bar: the track's elevation against distance in a fixed 1000 x 100 chart
// stretched to the bar, with the heart-rate line, the elevation grid, sunrise and sunset marks,
// marker buttons and the player's cursor. Pressing and dragging anywhere on it scrubs.
//
// Lines are mapped to pixels here and drawn with cosmetic pens, so they keep their width whatever the
// stretch, and text is drawn in pixels, never stretched. Everything but the cursor is kept in a
// cached layer rebuilt only when the data or the size changes: a progress report repaints only the
// cursor's strip and the position label.

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/profile_view.h"
#include "profile/elevation_grid.h"
#include "profile/marker_projection.h"
#include "profile/profile_cursor.h"
#include "profile/profile_lines.h"
#include "profile/profile_series.h"
#include "ui/pictograms.h"

namespace crestova::ui {

class ElevationProfileMarkerButton;
class MapPopup;
class OutsidePressWatch;

// Renames the view's setVisible, which would otherwise collide with QWidget's: the view's one only
// sets the "hidden" style class; the screen decides the bar's real visibility from it.
class ProfileViewSurface : public app::ProfileView {
 public:
  void setVisible(bool visible) final { setShownBySetting(visible); }

 protected:
  virtual void setShownBySetting(bool visible) = 0;
};

class ElevationProfile : public QWidget, public ProfileViewSurface {
  Q_OBJECT

 public:
  // Insets of the drawing area inside the bar, in pixels.
  static constexpr int kInsetTop = 8;
  static constexpr int kInsetSide = 10;
  static constexpr int kInsetBottom = 4;

  explicit ElevationProfile(MarkerSvgSource pictograms = {}, QWidget* parent = nullptr);
  ~ElevationProfile() override;

  using QWidget::setVisible;

  // app::ProfileView
  void setTrack(const Track& track) override;
  void setTrackSeries(const Track& track, profile::ProfileSeries series) override;
  void setProgress(double fraction) override;
  void setPois(const std::vector<ProfileMarker>& markers) override;
  void setSunMarkers(const std::vector<SunMarker>& marks) override;
  void onScrub(std::function<void(double fraction)> handler) override;
  void onPoiClick(std::function<std::optional<app::PopupCard>(const ProfileMarker&)> provider) override;
  void onPopupLink(std::function<void(const std::string& target)> handler) override;

  // What is shown, for the screen's tests and tools.
  QRectF drawingArea() const;
  QStringList gridLabels() const;
  QStringList sunLabels() const;
  QString startLabel() const { return startLabel_; }
  QString endLabel() const { return endLabel_; }
  // Empty while no cursor is shown.
  QString currentLabel() const { return cursor_ ? currentLabel_ : QString(); }
  const std::vector<profile::PlacedMarker>& shownMarkers() const { return markers_; }
  QList<ElevationProfileMarkerButton*> markerButtons() const;
  const profile::ElevationLine& elevationLine() const { return line_; }
  const std::vector<profile::ChartPoint>& heartRateLine() const { return heartRate_; }
  const std::optional<profile::CursorSample>& cursor() const { return cursor_; }
  MapPopup* popup() const;  // the open marker popup, or null
  // The pixels a cursor at its current place covers (cursor line, dot and glow, position label).
  QRegion cursorRegion() const;

  // Opens the popup of shown marker `index` (what pressing its button does).
  void openPopupFor(int index);
  void closePopup();

 protected:
  void setShownBySetting(bool visible) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QPointF toPixels(const profile::ChartPoint& point) const;
  QPointF toPixels(double x, double y) const { return toPixels(profile::ChartPoint{x, y}); }
  void rebuildStaticLayer();
  void paintStatic(QPainter& painter);
  void paintCursor(QPainter& painter) const;
  QRectF currentLabelRect() const;
  void placeCurrentPill();
  void invalidateStatic();
  void placeMarkerButtons();
  void clearMarkers();
  void scrubTo(const QPoint& global, bool released);
  void reportScrub(double localX);

  MarkerSvgSource pictograms_;
  profile::ProfileSeries series_;
  profile::ElevationLine line_;
  std::vector<profile::ChartPoint> heartRate_;
  std::vector<profile::GridLine> grid_;
  std::vector<SunMarker> sunMarks_;
  std::vector<profile::PlacedMarker> markers_;
  std::vector<ElevationProfileMarkerButton*> buttons_;
  std::optional<profile::CursorSample> cursor_;
  QString currentLabel_;
  class CurrentPill;
  CurrentPill* currentPill_ = nullptr;
  QString startLabel_;
  QString endLabel_;

  QPixmap staticLayer_;
  bool staticDirty_ = true;

  QPointer<MapPopup> popup_;
  OutsidePressWatch* popupWatch_ = nullptr;
  int popupIndex_ = -1;

  bool scrubbing_ = false;
  std::function<void(double)> onScrub_;
  std::function<std::optional<app::PopupCard>(const ProfileMarker&)> poiClick_;
  std::function<void(const std::string& target)> popupLink_;
};

}  // namespace crestova::ui
