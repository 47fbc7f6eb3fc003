// The profile's marker buttons and the popup a button opens.
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "ui/elevation_profile.h"
#include "ui/elevation_profile_current_pill.h"
#include "ui/elevation_profile_marker_button.h"
#include "ui/elevation_profile_pictograms.h"
#include "ui/map_popup.h"
#include "ui/outside_press_watch.h"
#include "ui/style_class.h"
#include "ui/text.h"

namespace crestova::ui {
namespace {

constexpr int kPopupGap = 12;   // between the popup's tip and the bar
constexpr int kButtonLift = 6;  // between a pictogram's bottom and its marker's point

}  // namespace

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

void ElevationProfile::clearMarkers() {
  for (auto* button : buttons_) {
    button->hide();
    button->deleteLater();
  }
  buttons_.clear();
  markers_.clear();
}

QList<ElevationProfileMarkerButton*> ElevationProfile::markerButtons() const {
  return QList<ElevationProfileMarkerButton*>(buttons_.begin(), buttons_.end());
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

// ---------------------------------------------------------------- popup

MapPopup* ElevationProfile::popup() const { return popup_ && popup_->isOpen() ? popup_.data() : nullptr; }

void ElevationProfile::openPopupFor(int index) {
  if (index < 0 || index >= static_cast<int>(markers_.size()) || !poiClick_) return;
  const auto card = poiClick_(markers_[static_cast<std::size_t>(index)].marker);
  if (!card) return;
  closePopup();
  // It stands above the bar, so it lives in the widget that fills the window rather than in the bar:
  // the window's own child, whose style sheet the card's buttons need.
  QWidget* host = this;
  while (host->parentWidget() && host->parentWidget() != window()) host = host->parentWidget();
  if (host == this && window() != this) host = window();
  if (!popup_ || popup_->parentWidget() != host) {
    delete popup_.data();
    popup_ = new MapPopup(pictograms_, host);
    addStyleClasses(popup_, QStringLiteral("elev-popup"));
    popup_->setAttribute(Qt::WA_NoMousePropagation);
    popup_->closeButton()->setAccessibleName(QStringLiteral("close"));
    connect(popup_->closeButton(), &QPushButton::clicked, this, [this] { closePopup(); });
    popup_->setLinkHandler([this](const std::string& target) {
      if (popupLink_) popupLink_(target);
    });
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

}  // namespace crestova::ui
