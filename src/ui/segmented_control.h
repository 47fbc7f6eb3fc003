#pragma once
// Segmented control: a row of equal-width buttons, the chosen one carrying "active".

#include <QString>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QPushButton;

namespace crestova::ui {

class SegmentedControl : public QWidget {
  Q_OBJECT

 public:
  using Choices = std::vector<std::pair<QString, QString>>;  // (code, label)
  using Callback = std::function<void(const QString& code)>;

  SegmentedControl(const Choices& choices, const QString& initialCode, Callback onChosen,
                   QWidget* parent = nullptr);

  // Marks the button with this code (none when no code matches); never raises the callback.
  void setCode(const QString& code);
  // The active code, or empty when none is active.
  QString code() const;

  QPushButton* button(const QString& code) const;

 private:
  std::vector<std::pair<QString, QPushButton*>> buttons_;
  Callback onChosen_;
};

}  // namespace crestova::ui
