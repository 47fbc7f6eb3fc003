#pragma once
// Language choice: a list of the interface languages in their own names, with a hint under it.

#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;

namespace crestova::ui {

class LanguageChoice : public QWidget {
  Q_OBJECT

 public:
  using Callback = std::function<void(const QString& code)>;

  LanguageChoice(const QString& currentCode, Callback onChosen, QWidget* parent = nullptr);

  QString code() const;
  QComboBox* list() const { return list_; }

 private:
  QComboBox* list_;
  Callback onChosen_;
};

}  // namespace crestova::ui
