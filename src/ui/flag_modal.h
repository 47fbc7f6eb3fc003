#pragma once
// The flag modal: title and description of a user flag, saved or deleted through the handlers.

#include <functional>
#include <optional>
#include <string>

#include "app/screen.h"
#include "ui/panel.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace crestova::ui {

class Backdrop;

class FlagModal : public Panel {
  Q_OBJECT

 public:
  static constexpr int kTitleMax = 60;
  static constexpr int kDescriptionMax = 500;

  FlagModal(Backdrop* backdrop, QWidget* parent = nullptr);

  void open(double lng, double lat, const std::optional<app::FlagEditRequest>& edit);
  void close();
  bool isOpen() const;
  void save();
  void deleteFlag();

  void setSaveHandler(std::function<void(const app::FlagSaveRecord&)> handler) {
    onSave_ = std::move(handler);
  }
  void setDeleteHandler(std::function<void(const std::string&)> handler) { onDelete_ = std::move(handler); }

  QLineEdit* titleField;
  QPlainTextEdit* descriptionField;
  QLabel* errorLine;
  QPushButton* saveButton;
  QPushButton* cancelButton;
  QPushButton* deleteButton;

 signals:
  // Opened, or a line came or went: the modal needs placing again at its new height.
  void heightChanged();

 private:
  void setError(const QString& text);

  // Without existingId the flag is new: the saved record carries no id and deleteFlag() does
  // nothing.
  struct Target {
    double lng;
    double lat;
    std::optional<std::string> existingId;
  };

  Backdrop* backdrop_;
  // Holds a value from open() until close() and is empty otherwise, which makes a late save() or
  // deleteFlag() a no-op.
  std::optional<Target> target_;
  std::function<void(const app::FlagSaveRecord&)> onSave_;
  std::function<void(const std::string&)> onDelete_;
};

}  // namespace crestova::ui
