#pragma once
// The look of a library card and its difficulty badges; the catalogue renderer fills them in.
// A card lightens and shows an accent border under the pointer and is activated by a click,
// Enter or Space.

#include <QAbstractButton>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace crestova::ui {

// A small upper-case pill tinted by difficulty code ("facile", "modere", "difficile",
// "tres-difficile"); other codes stay untinted.
QLabel* makeDifficultyBadge(const QString& text, const QString& code, QWidget* parent = nullptr);

class LibraryCard : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kDescriptionLines = 3;

  explicit LibraryCard(QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setRegion(const QString& region);            // one line, cut with an ellipsis
  void setDescription(const QString& description);  // clamped to a few lines
  void addBadge(QWidget* badge);                    // difficulty, distance, days...
  // A last item of the badge row that keeps its own clicks (a source link), unlike the badges.
  void addSourceMark(QWidget* mark);

  QLabel* titleLabel() const { return title_; }
  QLabel* regionLabel() const { return region_; }
  QLabel* descriptionLabel() const { return description_; }
  QString fullRegion() const { return regionText_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void activated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void refit();

  QLabel* title_;
  QLabel* region_;
  QLabel* description_;
  QHBoxLayout* badges_;
  QString regionText_;
  QString descriptionText_;
  bool hovered_ = false;
};

}  // namespace crestova::ui
