#pragma once
// Everything the screen shows while the route editor is on: the banner, the place-search box, the
// HUD, the editor toolbar, the mode picker and the waypoint modal. Created once; shown only while
// the root carries "editor-active".

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "app/route_editor_ports.h"
#include "app/screen_events.h"
#include "layout/screen_layout.h"

class QLabel;
class QWidget;

namespace crestova::ui {

class Backdrop;
class EditorHud;
class EditorModePicker;
class EditorToolbar;
class EditorWaypointModal;
class PlaceSearchBox;

using ConfirmService =
    std::function<void(const std::string& title, const std::string& message, std::function<void(bool)> answer)>;

class EditorOverlay : public QObject, public app::EditorPanels {
  Q_OBJECT

 public:
  // The widgets become children of root; openDisplay opens the display sheet.
  EditorOverlay(QWidget* root, const app::ScreenEvents& events, ConfirmService confirm,
                std::function<void()> openDisplay);

  // Stacked by the caller, bottom to top: the controls, then the modals with their backdrops.
  std::vector<QWidget*> widgets() const;
  std::vector<QWidget*> modalWidgets() const;
  void setActive(bool active);
  // Escape: the mode picker and the waypoint modal close without a choice.
  void closeModals();
  void place(const layout::ScreenLayout& places, int width);

  // app::EditorPanels
  void renderEditorState(const EditorControlsView& view) override;
  void openEditorModePicker(app::EditorModeActions actions) override;
  void openEditorWaypointModal(const std::string& id, const std::string& name, const std::string& description,
                               bool canCloseLoop) override;

  QLabel* banner() const { return banner_; }
  PlaceSearchBox* searchBox() const { return search_; }
  EditorHud* hud() const { return hud_; }
  EditorToolbar* toolbar() const { return toolbar_; }
  EditorModePicker* modePicker() const { return modePicker_; }
  EditorWaypointModal* waypointModal() const { return waypointModal_; }

 private:
  void placeSearch();
  int hudHeight() const;
  void placeHud();

  QWidget* root_;
  int top_ = 0;  // where the top row stands: below the update banner while it is there
  bool searchOffered_ = false;
  QLabel* banner_;
  PlaceSearchBox* search_;
  EditorHud* hud_;
  EditorToolbar* toolbar_;
  Backdrop* pickerBackdrop_;
  EditorModePicker* modePicker_;
  Backdrop* waypointBackdrop_;
  EditorWaypointModal* waypointModal_;
};

}  // namespace crestova::ui
