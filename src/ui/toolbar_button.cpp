/*
 * Builds icon buttons for a toolbar and swaps or mirrors their icons later. There is no button
 * subclass: the icon name and the mirrored flag live as dynamic properties on the QPushButton, and
 * both are written whenever an icon is drawn. The colour comes from the button's style classes at
 * that moment, so the classes must be in place first.
 */
#include "ui/toolbar_button.h"

#include <QVariant>

#include "ui/icons.h"
#include "ui/style_class.h"
#include "ui/theme.h"

namespace crestova::ui {
namespace {
constexpr const char* kIconProperty = "toolbarIcon";
constexpr const char* kMirroredProperty = "toolbarIconMirrored";

void showIcon(QPushButton* button, const QString& icon, bool mirrored) {
  const bool primary = hasStyleClass(button, QStringLiteral("tb-btn-primary"));
  const bool record = hasStyleClass(button, QStringLiteral("tb-btn-record"));
  // The play button draws its icon in the background colour on the gradient.
  const QColor color = primary ? theme::kBackground : record ? theme::kDanger : theme::kText;
  const int size = icon == QLatin1String("download") ? 20
                   : icon == QLatin1String("search") ? 18
                                                     : theme::kIconSize;
  button->setIcon(toolbarIcon(icon, color, size, mirrored));
  button->setIconSize(QSize(size, size));
  button->setProperty(kIconProperty, icon);
  button->setProperty(kMirroredProperty, mirrored);
}

}  // namespace

void setToolbarButtonIcon(QPushButton* button, const QString& icon, const QString& label) {
  showIcon(button, icon, false);
  button->setAccessibleName(label);
  button->setToolTip(label);
}

// Reads the stored icon name back, so an icon must have been set before. A later
// setToolbarButtonIcon turns the mirroring off again, as it passes false.
void mirrorToolbarButtonIcon(QPushButton* button) { showIcon(button, toolbarButtonIcon(button), true); }

bool isToolbarButtonIconMirrored(const QPushButton* button) {
  return button->property(kMirroredProperty).toBool();
}

QString toolbarButtonIcon(const QPushButton* button) { return button->property(kIconProperty).toString(); }

QPushButton* makeToolbarButton(const QString& icon, const QString& label, const QString& variant,
                               QWidget* parent) {
  auto* button = new QPushButton(parent);
  addStyleClasses(button, QStringLiteral("tb-btn"));
  if (!variant.isEmpty()) addStyleClasses(button, QStringLiteral("tb-btn-") + variant);
  const int size = variant == QLatin1String("primary") ? theme::kPlayButton : theme::kToolbarButton;
  button->setFixedSize(size, size);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::TabFocus);
  // Comes after the style classes: showIcon picks the colour from them, and a primary button's
  // icon would otherwise get the plain text colour.
  setToolbarButtonIcon(button, icon, label);
  return button;
}

}  // namespace crestova::ui
