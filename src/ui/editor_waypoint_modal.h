#pragma once
// The route editor's waypoint modal: name and description of one waypoint, its deletion after a
// confirmation, and closing the loop when the first waypoint allows it.

#include <functional>
#include <optional>
#include <string>

#include "ui/panel.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace crestova::ui {

class Backdrop;

struct EditorWaypointHandlers {
  std::function<void(const std::string& id, const std::string& name, const std::string& description)> save;
  std::function<void(const std::string& id)> remove;
  std::function<void()> closeLoop;
  std::function<void(const std::string& title, const std::string& message, std::function<void(bool)> answer)>
      confirm;
};

class EditorWaypointModal : public Panel {
 public:
  static constexpr int kNameMax = 60;
  static constexpr int kDescriptionMax = 500;

  EditorWaypointModal(Backdrop* backdrop, EditorWaypointHandlers handlers, QWidget* parent = nullptr);

  void open(const std::string& id, const std::string& name, const std::string& description, bool canCloseLoop);
  void close();
  bool isOpen() const { return id_.has_value(); }

  QPushButton* closeLoopButton;
  QLineEdit* nameField;
  QPlainTextEdit* descriptionField;
  QPushButton* saveButton;
  QPushButton* cancelButton;
  QPushButton* deleteButton;

 private:
  Backdrop* backdrop_;
  EditorWaypointHandlers handlers_;
  std::optional<std::string> id_;
};

}  // namespace crestova::ui
