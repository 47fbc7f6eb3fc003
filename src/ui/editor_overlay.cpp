/*
 * Creates the route editor's controls and modals as children of the root widget, wires them to the
 * editor and place-search events, and positions them. User actions flow out through the lambdas
 * set up in the constructor; state flows back in through renderEditorState(), which hands one view
 * to both the HUD and the toolbar. setActive() switches the controls as a group, while the modals
 * are opened by their own calls and closed on deactivation. The top row hangs on top_, which
 * place() updates from the screen layout.
 */
#include "ui/editor_overlay.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>
#include <vector>

#include "ui/backdrop.h"
#include "ui/editor_mode_picker.h"
#include "ui/editor_toolbar.h"
#include "ui/editor_waypoint_modal.h"
#include "ui/layout_rect.h"
#include "ui/place_search_box.h"
#include "ui/text.h"

namespace crestova::ui {

namespace {

constexpr int kMargin = 12;
constexpr int kSearchWidth = 360;
constexpr int kHudWidth = 170;

// Without the host's service: the toolkit's own question, as a warning.
ConfirmService toolkitConfirm(QWidget* parent) {
  // The message box blocks, so the answer callback has already run when this function returns. No
  // is the default button, and anything but Yes counts as a refusal.
  return [parent](const std::string& title, const std::string& message, std::function<void(bool)> answer) {
    const auto choice = QMessageBox::warning(parent, qs(title), qs(message), QMessageBox::Yes | QMessageBox::No,
                                             QMessageBox::No);
    answer(choice == QMessageBox::Yes);
  };
}

}  // namespace

// The event receivers are captured as plain pointers, not owned, so they must outlive the widgets
// that call them. The confirm service is copied into both the toolbar and the waypoint modal.
EditorOverlay::EditorOverlay(QWidget* root, const app::ScreenEvents& events, ConfirmService confirm,
                             std::function<void()> openDisplay)
    : QObject(root), root_(root), top_(kMargin) {
  if (!confirm) confirm = toolkitConfirm(root);
  app::EditorEvents* editor = events.editor;
  app::PlaceSearchEvents* search = events.placeSearch;

  banner_ = new QLabel(translated("editor.banner"), root);
  banner_->setObjectName(QStringLiteral("editor-banner"));
  banner_->setAlignment(Qt::AlignCenter);
  // Presses on the banner pass through to whatever lies beneath it.
  banner_->setAttribute(Qt::WA_TransparentForMouseEvents);
  banner_->setStyleSheet(QStringLiteral(
      "QLabel#editor-banner { background: rgba(11, 18, 32, 0.85); color: white; border-radius: 14px;"
      " padding: 6px 14px; font-weight: 600; }"));

  search_ = new PlaceSearchBox(
      {[search](const std::string& text) {
         if (search) search->onPlaceSearchText(text);
       },
       [search] {
         if (search) search->onPlaceSearchReset();
       },
       [editor](double lng, double lat) { editor->onEditorSearchSelect(lng, lat); }},
      root);
  // Without a search receiver the box is still built, so that the placing code can use it
  // unconditionally, but setActive() keeps it hidden.
  searchOffered_ = search != nullptr;
  // The box reports a new preferred height by itself, without a full place() from the screen.
  connect(search_, &PlaceSearchBox::heightChanged, this, &EditorOverlay::placeSearch);

  hud_ = new EditorHud([editor] { editor->onEditorRetry(); }, root);
  // A plain QWidget subclass does not paint a style sheet background unless this attribute is set;
  // the toolbar needs it for the same reason.
  hud_->setAttribute(Qt::WA_StyledBackground);
  hud_->setStyleSheet(QStringLiteral("#editor-hud { background: rgba(11, 18, 32, 0.85); border-radius: 10px; }"
                                     " QLabel { color: white; }"));

  EditorToolbarHandlers handlers;
  handlers.profileChange = [editor](const std::string& profile) { editor->onEditorProfileChange(profile); };
  handlers.undo = [editor] { editor->onEditorUndo(); };
  handlers.redo = [editor] { editor->onEditorRedo(); };
  handlers.clear = [editor] { editor->onEditorClear(); };
  handlers.download = [editor] { editor->onEditorDownload(); };
  handlers.cancel = [editor] { editor->onEditorCancel(); };
  handlers.save = [editor] { editor->onEditorSave(); };
  handlers.display = std::move(openDisplay);
  handlers.confirm = confirm;
  toolbar_ = new EditorToolbar(std::move(handlers), root);
  toolbar_->setAttribute(Qt::WA_StyledBackground);
  toolbar_->setStyleSheet(QStringLiteral("#editor-toolbar { background: rgba(11, 18, 32, 0.9); border-radius: 14px; }"
                                         " #editor-toolbar QLabel { color: white; }"));

  // Each modal has a backdrop of its own, so closing one modal leaves the other's backdrop alone.
  pickerBackdrop_ = new Backdrop(root);
  modePicker_ = new EditorModePicker(pickerBackdrop_, root);
  waypointBackdrop_ = new Backdrop(root);
  EditorWaypointHandlers waypointHandlers;
  waypointHandlers.save = [editor](const std::string& id, const std::string& name, const std::string& description) {
    editor->onEditorWaypointSave(id, name, description);
  };
  waypointHandlers.remove = [editor](const std::string& id) { editor->onEditorWaypointDelete(id); };
  waypointHandlers.closeLoop = [editor] { editor->onEditorCloseLoop(); };
  waypointHandlers.confirm = confirm;
  waypointModal_ = new EditorWaypointModal(waypointBackdrop_, std::move(waypointHandlers), root);

  // The modals hide themselves in their constructors; these four stay hidden until
  // setActive(true).
  for (QWidget* w : {static_cast<QWidget*>(banner_), static_cast<QWidget*>(search_), static_cast<QWidget*>(hud_),
                     static_cast<QWidget*>(toolbar_)}) {
    w->hide();
  }
}

std::vector<QWidget*> EditorOverlay::widgets() const {
  return {banner_, hud_, toolbar_, search_};
}

std::vector<QWidget*> EditorOverlay::modalWidgets() const {
  return {pickerBackdrop_, modePicker_, waypointBackdrop_, waypointModal_};
}

// Leaving the editor also drops the search results and any open modal, so neither is left over the
// normal screen.
void EditorOverlay::setActive(bool active) {
  banner_->setVisible(active);
  search_->setVisible(active && searchOffered_);
  hud_->setVisible(active);
  toolbar_->setVisible(active);
  if (!active) {
    search_->hideResults();
    closeModals();
  }
}

// May be called with nothing open: the picker's close() can be repeated without effect, and the
// waypoint modal's returns early.
void EditorOverlay::closeModals() {
  modePicker_->close();
  waypointModal_->close();
}

// The order matters: top_ must be set before the HUD and the banner are placed, and the banner
// before the search box, which takes its position from the banner's lower edge.
void EditorOverlay::place(const layout::ScreenLayout& places, int width) {
  pickerBackdrop_->setGeometry(root_->rect());
  waypointBackdrop_->setGeometry(root_->rect());
  toolbar_->setGeometry(toQRect(places.toolbar));
  // A width of 640 still counts as narrow: the profile label goes and the choice is capped at 130
  // pixels. From 641 the label returns and the cap is lifted.
  toolbar_->setProperty("narrow", width <= 640);
  toolbar_->profileLabel->setVisible(width > 640);
  toolbar_->profileChoice->setMaximumWidth(width <= 640 ? 130 : QWIDGETSIZE_MAX);
  top_ = places.topInset + kMargin;
  placeHud();
  const QSize bannerSize = banner_->sizeHint();
  // The banner keeps its natural width unless that would break the side margins: in a width of 400
  // it gets at most 376.
  const int bannerWidth = std::min(bannerSize.width(), width - 2 * kMargin);
  banner_->setGeometry((width - bannerWidth) / 2, top_, bannerWidth, bannerSize.height());
  placeSearch();
}

// The failure's text wraps: its height follows from the HUD's width.
int EditorOverlay::hudHeight() const {
  return hud_->hasHeightForWidth() ? hud_->heightForWidth(kHudWidth) : hud_->sizeHint().height();
}

void EditorOverlay::placeSearch() {
  const int width = root_->width();
  const int searchWidth = std::min(kSearchWidth, width - 2 * kMargin);
  // QRect::bottom() is the last row inside the rectangle, so a banner at y 12 and 30 high ends at
  // 41 and the box starts at 49.
  search_->setGeometry((width - searchWidth) / 2, banner_->geometry().bottom() + 8, searchWidth,
                       search_->preferredHeight());
  search_->raise();
}

// Rendering can show or hide the status, failure and retry rows, which changes the height the HUD
// needs, so it is placed again afterwards.
void EditorOverlay::renderEditorState(const EditorControlsView& view) {
  hud_->render(view);
  toolbar_->render(view);
  placeHud();
}

void EditorOverlay::placeHud() { hud_->setGeometry(kMargin, top_, kHudWidth, hudHeight()); }

void EditorOverlay::openEditorModePicker(app::EditorModeActions actions) {
  // The picker's Actions are filled by position, so this order must match their declaration:
  // continue, blank, fresh.
  modePicker_->open({std::move(actions.onContinue), std::move(actions.onBlank), std::move(actions.onFresh)});
}

void EditorOverlay::openEditorWaypointModal(const std::string& id, const std::string& name,
                                            const std::string& description, bool canCloseLoop) {
  waypointModal_->open(id, name, description, canCloseLoop);
}

}  // namespace crestova::ui
