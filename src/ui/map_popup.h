#pragma once
// The popup card on the map: one at a time, pointing at its map point from 18 px away, at most
// 280 px wide, with a close button. Card texts are plain text.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>

#include "app/screen.h"
#include "ui/pictograms.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace crestova::ui {

// The photo frame: the image cropped to fill, rounded corners.
class PhotoFrame : public QWidget {
  Q_OBJECT

 public:
  explicit PhotoFrame(QWidget* parent = nullptr);
  void setImage(const QImage& image);
  bool hasImage() const { return !image_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

class MapPopup : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 280;
  static constexpr int kOffset = 18;

  MapPopup(MarkerSvgSource pictograms, QWidget* parent = nullptr);

  // Replaces the card and opens pointing at (x, y); returns the new token.
  int showCard(const QPoint& point, const app::PopupCard& card);
  void moveTo(const QPoint& point);
  // Where a card may stand: the part of the map the bars at the bottom leave free.
  void setArea(const QRect& area);
  void close();
  bool isOpen() const { return token_ != 0; }
  int token() const { return token_; }
  // Decodes the image into the photo frame of popup `token`; false when that popup is gone.
  bool setImage(int token, const QByteArray& bytes);

  void setLinkHandler(std::function<void(const std::string&)> handler) { onLink_ = std::move(handler); }

  QWidget* cardWidget() const { return card_; }
  PhotoFrame* photoFrame() const { return photo_; }
  QPushButton* closeButton() const { return closeButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild(const app::PopupCard& card);
  void place();

  MarkerSvgSource pictograms_;
  std::function<void(const std::string&)> onLink_;
  QWidget* card_ = nullptr;
  PhotoFrame* photo_ = nullptr;
  QPushButton* closeButton_;
  QVBoxLayout* column_;
  QPoint point_;
  QRect area_;
  bool below_ = false;  // the card hangs under its point when there is no room above
  int token_ = 0;
  int nextToken_ = 1;
};

}  // namespace crestova::ui
