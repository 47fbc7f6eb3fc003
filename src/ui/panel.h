#pragma once
// A floating panel over the map: a translucent rounded rectangle with a hairline border, painted
// here because widgets over the web view cannot rely on the style sheet for translucency.

#include <QColor>
#include <QWidget>

namespace crestova::ui {

class Panel : public QWidget {
  Q_OBJECT

 public:
  explicit Panel(QWidget* parent = nullptr);

  void setFill(const QColor& fill);
  void setBorderColor(const QColor& border);  // transparent: no border
  void setRadius(int radius);
  // Only the top corners rounded and only the top border drawn (docked to the bottom edge).
  void setDockedBottom(bool docked);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
  QColor border_;
  int radius_ = 12;
  bool dockedBottom_ = false;
};

}  // namespace crestova::ui
