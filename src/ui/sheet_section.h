#pragma once
// A titled group inside a sheet: the upper-case title, then the children in order.

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace crestova::ui {

class SheetSection : public QWidget {
  Q_OBJECT

 public:
  explicit SheetSection(const QString& title, QWidget* parent = nullptr);

  void add(QWidget* child);
  void addLayout(QLayout* layout);
  QLabel* titleLabel() const { return title_; }
  QVBoxLayout* body() const { return body_; }

 private:
  QLabel* title_;
  QVBoxLayout* body_;
};

}  // namespace crestova::ui
