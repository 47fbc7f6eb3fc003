#pragma once
// The update banner: a strip along the top edge offering a newer version.

#include <QWidget>

#include "layout/screen_layout.h"

class QLabel;
class QPropertyAnimation;
class QPushButton;

namespace crestova::ui {

class UpdateBanner : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = layout::kUpdateBannerHeight;

  explicit UpdateBanner(QWidget* parent = nullptr);

  // Slides in with the two versions; showing it again only changes the texts.
  void present(const QString& current, const QString& latest);
  void dismiss();
  bool isShown() const;
  // Hides the versions line at widths of 480 px and less.
  void setWindowWidth(int width);

  QWidget* textBlock;
  QLabel* title;
  QLabel* versions;
  QPushButton* cta;
  QPushButton* close;

 signals:
  void openRequested();
  void dismissed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPropertyAnimation* slide_;
  bool narrow_ = false;
};

}  // namespace crestova::ui
