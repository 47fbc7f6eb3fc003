#pragma once
// The route editor's HUD and toolbar: running totals with the routing status, the profile choice and
// undo, redo, clear, download, cancel and save, enabled as the editor's state allows.

#include <QWidget>
#include <functional>
#include <string>

#include "editor/editor_controls.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace crestova::ui {

struct EditorToolbarHandlers {
  std::function<void(const std::string& profile)> profileChange;
  std::function<void()> undo, redo, clear, download, cancel, save, display;
  // Asks the user (kind "warning"); the answer comes back through the callback.
  std::function<void(const std::string& title, const std::string& message, std::function<void(bool)> answer)>
      confirm;
};

class EditorHud : public QWidget {
  Q_OBJECT

 public:
  // retry: the retry button's action.
  explicit EditorHud(std::function<void()> retry, QWidget* parent = nullptr);
  void render(const EditorControlsView& view);

  QLabel* distance;
  QLabel* ascent;
  QLabel* descent;
  QLabel* duration;
  QLabel* status;
  QLabel* failure;     // why segments could not be routed
  QPushButton* retry;  // shown with the failure
};

class EditorToolbar : public QWidget {
  Q_OBJECT

 public:
  explicit EditorToolbar(EditorToolbarHandlers handlers, QWidget* parent = nullptr);
  // Sets the controls without raising any handler.
  void render(const EditorControlsView& view);

  QLabel* profileLabel;
  QComboBox* profileChoice;
  QPushButton* displayButton;
  QPushButton* undoButton;
  QPushButton* redoButton;
  QPushButton* clearButton;
  QPushButton* downloadButton;
  QPushButton* cancelButton;
  QPushButton* saveButton;

 private:
  EditorToolbarHandlers handlers_;
  bool rendering_ = false;
};

}  // namespace crestova::ui
