#pragma once
// The profile's current-position pill.

#include <QPainter>
#include <QWidget>

#include "ui/elevation_profile.h"
#include "ui/elevation_profile_look.h"
#include "ui/style_class.h"
#include "ui/theme.h"

namespace crestova::ui {

// Its own widget, kept above the marker buttons: a pictogram standing at the top of the chart must
// not hide where the player is.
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
    using profile_look::withAlpha;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(rect());
    p.setPen(QPen(withAlpha(Qt::white, 0.10), 1));
    p.setBrush(withAlpha(theme::kRaised, 0.92));
    p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), pill.height() / 2, pill.height() / 2);
    p.setFont(profile_look::currentLabelFont(font()));
    p.setPen(theme::kText);
    p.drawText(pill, Qt::AlignCenter, text_);
  }

 private:
  QString text_;
};

}  // namespace crestova::ui
