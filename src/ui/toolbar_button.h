#pragma once
// Toolbar buttons: an icon of the toolbar set whose accessible name and tooltip are the label.

#include <QPushButton>
#include <QString>

namespace crestova::ui {

// Classes tb-btn and, with a variant ("primary", "record"), tb-btn-<variant>.
QPushButton* makeToolbarButton(const QString& icon, const QString& label, const QString& variant = {},
                               QWidget* parent = nullptr);

// Changes the icon and label of a toolbar button (play/pause).
void setToolbarButtonIcon(QPushButton* button, const QString& icon, const QString& label);

// The icon name a toolbar button shows.
QString toolbarButtonIcon(const QPushButton* button);

// Shows the button's icon mirrored, left and right swapped (redo beside undo).
void mirrorToolbarButtonIcon(QPushButton* button);
bool isToolbarButtonIconMirrored(const QPushButton* button);

}  // namespace crestova::ui
