#pragma once
// The choice offered when the editor opens over a loaded track: continue, start blank, or discard and
// start fresh.

#include <functional>

#include "ui/panel.h"

class QPushButton;

namespace crestova::ui {

class Backdrop;

class EditorModePicker : public Panel {
 public:
  struct Actions {
    std::function<void()> onContinue, onBlank, onFresh;
  };

  explicit EditorModePicker(Backdrop* backdrop, QWidget* parent = nullptr);

  void open(Actions actions);
  // Forgets the actions without running any.
  void close();
  bool isOpen() const { return isVisible(); }

  QPushButton* continueButton;
  QPushButton* blankButton;
  QPushButton* freshButton;
  QPushButton* cancelButton;

 private:
  void choose(std::function<void()> Actions::*which);

  Backdrop* backdrop_;
  Actions actions_;
};

}  // namespace crestova::ui
