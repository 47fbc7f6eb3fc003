/*
 * Supplies the dark scheme in the two forms Qt takes, a palette and a style sheet, plus two
 * helpers for working with colours. palette() is built from the constants of the header, while
 * styleSheet() returns fixed text that spells out the same colours as hex values. A change to a
 * constant therefore reaches the palette but not the style sheet, and both have to be edited
 * together. contrastRatio() measures how well two colours read against each other, and css() turns
 * a colour into style sheet text. Nothing here keeps state between calls, so the functions can be
 * called in any order.
 */
#include "ui/theme.h"

#include <algorithm>
#include <cmath>

namespace crestova::ui::theme {

// Builds a new palette on each call and applies it to nothing; the caller has to set it. Widgets
// without a matching style sheet rule draw from these roles, so background and text roles have to
// be changed as pairs: Window with WindowText, Base with Text, Button with ButtonText, ToolTipBase
// with ToolTipText. Changing one half alone can leave text unreadable.
QPalette palette() {
  const QColor dimmed = kDimText;
  // The same colour as #334155 in the style sheet, where it draws the sheet handle and the borders
  // of dialog buttons.
  const QColor raisedBorder{0x33, 0x41, 0x55};
  // The same colour as #155e75, the selection background the style sheet gives to item views and
  // text fields. White on it reaches a contrast of about 7.3:1.
  const QColor selection{0x15, 0x5e, 0x75};
  QPalette p;
  p.setColor(QPalette::Window, kPanel);
  p.setColor(QPalette::WindowText, kText);
  // Base is darker than Window, so lists and text fields look sunk into the panel around them,
  // while Button and AlternateBase use the raised colour and stand out from it.
  p.setColor(QPalette::Base, kBackground);
  p.setColor(QPalette::AlternateBase, kRaised);
  p.setColor(QPalette::Text, kText);
  p.setColor(QPalette::PlaceholderText, dimmed);
  p.setColor(QPalette::Button, kRaised);
  p.setColor(QPalette::ButtonText, kText);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Highlight, selection);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, kPanel);
  p.setColor(QPalette::ToolTipText, kText);
  p.setColor(QPalette::Link, kAccent);
  // Visited links keep the accent colour, so following a link does not change how it looks.
  p.setColor(QPalette::LinkVisited, kAccent);
  // Styles draw bevels and frame edges with the roles from Light to Shadow. They run from light to
  // dark here, #334155, #1e293b twice, #0b1220 and black, so a raised edge still looks raised on
  // the dark background.
  p.setColor(QPalette::Light, raisedBorder);
  p.setColor(QPalette::Midlight, kBorder);
  p.setColor(QPalette::Mid, kBorder);
  p.setColor(QPalette::Dark, kBackground);
  p.setColor(QPalette::Shadow, Qt::black);
  // The same colour as #64748b, which the style sheet uses for the text of disabled dialog
  // buttons.
  const QColor off{0x64, 0x74, 0x8b};
  // The calls above name no colour group and so set the role for the active, inactive and disabled
  // states alike. This loop then replaces the disabled state alone. It has to stay after them,
  // since a later call without a group would overwrite the grey again and disabled text would look
  // enabled.
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, off);
  }
  return p;
}

// Reduces each colour to its relative luminance, 0 for black and 1 for white, and compares the
// two. White against black gives (1 + 0.05) / (0 + 0.05) = 21, and a colour against itself gives
// 1. Alpha is not looked at, so a translucent colour has to be blended with its background before
// it is passed in.
double contrastRatio(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) {
      // Undoes the sRGB encoding, because luminance has to be summed over linear light. A channel
      // of 0.5 becomes about 0.214. Very dark channels take the straight part of the curve: 10 of
      // 255 is 0.039 and becomes about 0.003.
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights follow the eye's sensitivity and add up to 1, so white comes out as 1. Pure
    // green alone gives 0.7152, which makes about 15.3:1 against black.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  // The lighter colour goes on top whichever argument it came from, so swapping a and b gives the
  // same ratio and the result is not below 1. The 0.05 also keeps the divisor above zero when one
  // colour is black.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString css(const QColor& color) {
  // The hex form has no room for alpha, so it serves fully opaque colours only: kAccent becomes
  // "#22d3ee".
  if (color.alpha() == 255) return color.name(QColor::HexRgb);
  // Alpha is written on the same 0 to 255 scale as the other channels, not as a fraction. kDanger
  // with an alpha of 64 becomes "rgba(244, 63, 94, 64)". Each arg() call fills the lowest marker
  // left, so the order of the calls is the order of the channels.
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(color.red())
      .arg(color.green())
      .arg(color.blue())
      .arg(color.alpha());
}

// The ~= operator matches one whole word of the property, so "tb-btn" does not match
// "tb-btn-primary"; a button needs both classes to get the base look and the gradient. Between
// rules of equal weight the later one wins. That is why variants follow their base, as
// "drop-action-primary" follows "drop-action" and "active" follows "seg-btn"; moving a variant
// above its base would lose its overrides. Qt evaluates these selectors when a widget is polished,
// so classes changed at run time should go through setStyleClass(), which polishes again.
QString styleSheet() {
  // Selectors key on the styleClass property ([styleClass~="name"]), like CSS classes.
  return QStringLiteral(R"CSS(
*[styleClass~="app"] { color: #e2e8f0; font-size: 14px; }
QLabel { color: #e2e8f0; background: transparent; }
QToolTip { color: #e2e8f0; background: #0f172a; border: 1px solid #1e293b; padding: 4px 8px; border-radius: 6px; }

/* Toolbar buttons */
QPushButton[styleClass~="tb-btn"] { background: transparent; border: none; border-radius: 12px; padding: 0; }
QPushButton[styleClass~="tb-btn"]:hover { background: rgba(148, 163, 184, 0.14); }
QPushButton[styleClass~="tb-btn"]:pressed { background: rgba(148, 163, 184, 0.24); }
QPushButton[styleClass~="tb-btn"]:focus { background: rgba(148, 163, 184, 0.12); }
QPushButton[styleClass~="tb-btn-primary"] {
  border-radius: 26px;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #22d3ee, stop:1 #a78bfa);
}
QPushButton[styleClass~="tb-btn-primary"]:hover, QPushButton[styleClass~="tb-btn-primary"]:focus {
  background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #4fe0f4, stop:1 #bba5fc);
}
QPushButton[styleClass~="tb-btn-primary"]:pressed {
  background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #06b6d4, stop:1 #8b5cf6);
}
QPushButton[styleClass~="tb-btn-primary"]:disabled {
  background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 rgba(34, 211, 238, 0.28), stop:1 rgba(167, 139, 250, 0.28));
}
QPushButton[styleClass~="tb-btn-record"]:hover { background: rgba(244, 63, 94, 0.16); }
QPushButton[styleClass~="sheet-close"] { border-radius: 10px; background: rgba(148, 163, 184, 0.10); }
QPushButton[styleClass~="sheet-close"]:hover { background: rgba(148, 163, 184, 0.22); }
QPushButton[styleClass~="popup-close"] { border-radius: 8px; }

QLabel[styleClass~="time"] { color: #94a3b8; font-size: 13px; min-width: 92px; }

/* Sliders */
QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: #1e293b; }
QSlider::sub-page:horizontal {
  height: 4px; border-radius: 2px;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #22d3ee, stop:1 #a78bfa);
}
QSlider::add-page:horizontal { height: 4px; border-radius: 2px; background: #1e293b; }
QSlider::handle:horizontal {
  width: 12px; height: 12px; margin: -6px 0; border-radius: 8px;
  background: #f8fafc; border: 2px solid #22d3ee;
}
QSlider::handle:horizontal:hover { background: #ffffff; border: 2px solid #67e8f9; }
QSlider::sub-page:horizontal:disabled { background: #334155; }
QSlider::handle:horizontal:disabled { background: #475569; border: 2px solid #334155; }
QSlider { min-height: 22px; }

/* The offline download's bar: an empty dark track, filled with the accent gradient */
QProgressBar[styleClass~="offline-bar"] { background: #1e293b; border: none; border-radius: 3px; }
QProgressBar[styleClass~="offline-bar"]::chunk {
  border-radius: 3px;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #22d3ee, stop:1 #a78bfa);
}

/* Dialogs of their own (file pickers, export, confirmations) */
QDialog { background: #0f172a; }
QDialog QPushButton {
  color: #e2e8f0; background: #111c33; border: 1px solid #334155; border-radius: 8px; padding: 6px 14px;
  min-width: 64px;
}
QDialog QPushButton:hover, QDialog QPushButton:focus { border: 1px solid #22d3ee; }
QDialog QPushButton:disabled { color: #64748b; border: 1px solid #1e293b; }
QDialog QToolButton { background: transparent; border: 1px solid transparent; border-radius: 6px; padding: 2px; }
QDialog QToolButton:hover { border: 1px solid #334155; }
QAbstractItemView {
  color: #e2e8f0; background: #0b1220; alternate-background-color: #111c33; border: 1px solid #1e293b;
  selection-background-color: #155e75; selection-color: #ffffff;
}
QHeaderView::section { color: #94a3b8; background: #0f172a; border: none; border-bottom: 1px solid #1e293b; padding: 4px 6px; }

/* Large choices with a bold title and a hint (the editor's mode picker and waypoint modal) */
QPushButton[styleClass~="choice-btn"] {
  background: #111c33; border: 1px solid #1e293b; border-radius: 12px; text-align: left; padding: 0;
}
QPushButton[styleClass~="choice-btn"]:hover, QPushButton[styleClass~="choice-btn"]:focus { border: 1px solid #22d3ee; }
QPushButton[styleClass~="danger"] { border: 1px solid #f43f5e; }
QLabel[styleClass~="choice-title"] { font-size: 14px; font-weight: bold; color: #f1f5f9; }
QLabel[styleClass~="choice-hint"] { font-size: 12px; color: #94a3b8; }

/* Weather strip */
QWidget[styleClass~="weather-day"] { background: #111c33; border-radius: 10px; }
QLabel[styleClass~="weather-line"] { font-size: 12px; }
QLabel[styleClass~="weather-temp"] { font-size: 11px; }
QLabel[styleClass~="weather-rain"] { font-size: 11px; color: #7dd3fc; }

/* Sheets */
QWidget[styleClass~="sheet-handle"] { background: #334155; border-radius: 2px; }
QLabel[styleClass~="h1"] { font-size: 22px; font-weight: bold; color: #f1f5f9; }
QLabel[styleClass~="h2"] { font-size: 17px; font-weight: bold; color: #f1f5f9; }
QLabel[styleClass~="sheet-section-title"] { font-size: 11px; font-weight: bold; color: #94a3b8; }
QLabel[styleClass~="ctl-label"] { font-size: 14px; }
QLabel[styleClass~="ctl-value"] {
  background: #111c33; color: #22d3ee; border: 1px solid #1e293b; border-radius: 8px;
  padding: 2px 8px; font-size: 12px; font-weight: bold;
}
QLabel[styleClass~="hint"] { color: #94a3b8; font-size: 12px; }
QLabel[styleClass~="filename"] {
  background: #111c33; border: 1px solid #1e293b; border-radius: 10px; padding: 8px 10px; font-size: 13px;
}
QLabel[styleClass~="credits"] { color: #94a3b8; font-size: 12px; }
QLabel[styleClass~="toggle-title"] { font-size: 14px; }
QLabel[styleClass~="toggle-hint"] { color: #94a3b8; font-size: 12px; }
QLabel[styleClass~="field-label"] { color: #94a3b8; font-size: 12px; font-weight: bold; }
QLabel[styleClass~="form-error"], QLabel[styleClass~="library-error"] { color: #fda4af; font-size: 13px; }
QLabel[styleClass~="library-loading"] { color: #94a3b8; font-size: 13px; }
QFrame[styleClass~="rule"] { background: #1e293b; border: none; }
QScrollArea { background: transparent; border: none; }
QWidget[styleClass~="sheet-content"] { background: transparent; }

/* Full-width actions and menu items */
/* Deep enough that white reads at 4.5:1 across the whole gradient. */
QPushButton[styleClass~="btn-record-full"] {
  color: #ffffff; font-weight: bold; font-size: 14px; border: none; border-radius: 12px; padding: 0 14px;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #be123c, stop:1 #c2410c);
}
QPushButton[styleClass~="btn-record-full"]:hover {
  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #e11d48, stop:1 #c2410c);
}
QPushButton[styleClass~="btn-record-full"]:pressed {
  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #9f1239, stop:1 #9a3412);
}
QPushButton[styleClass~="btn-record-full"]:disabled {
  color: rgba(255, 255, 255, 0.55);
  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgba(244, 63, 94, 0.35), stop:1 rgba(249, 115, 22, 0.35));
}
QPushButton[styleClass~="btn-link"] { background: transparent; border: none; font-size: 13px; }
QPushButton[styleClass~="menu-item"] {
  color: #e2e8f0; background: transparent; border: none; border-radius: 8px; padding: 10px 14px;
  text-align: left; font-size: 14px;
}
QPushButton[styleClass~="menu-item"]:hover { background: #111c33; }

/* Segmented control */
QWidget[styleClass~="segmented"] { background: #0b1220; border: 1px solid #1e293b; border-radius: 12px; }
QPushButton[styleClass~="seg-btn"] {
  color: #94a3b8; background: transparent; border: 1px solid transparent; border-radius: 9px;
  padding: 7px 6px; font-size: 13px;
}
QPushButton[styleClass~="seg-btn"]:hover { color: #e2e8f0; }
QPushButton[styleClass~="active"] { color: #e2e8f0; background: #111c33; border: 1px solid #334155; font-weight: bold; }

/* Fields and choice lists */
QComboBox {
  color: #e2e8f0; background: #111c33; border: 1px solid #1e293b; border-radius: 10px;
  padding: 8px 12px; font-size: 14px;
}
QComboBox:hover, QComboBox:focus { border: 1px solid #334155; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox::down-arrow { image: url(:/crestova/icons/chevron-down.svg); width: 14px; height: 14px; }
QComboBox QAbstractItemView {
  color: #e2e8f0; background: #0f172a; border: 1px solid #1e293b; selection-background-color: #1e293b;
  outline: none; padding: 4px;
}
QLineEdit, QPlainTextEdit {
  color: #e2e8f0; background: #0b1220; border: 1px solid #1e293b; border-radius: 10px;
  padding: 8px 10px; font-size: 14px; selection-background-color: #155e75;
}
QLineEdit:focus, QPlainTextEdit:focus { border: 1px solid #22d3ee; }

/* Scroll bars */
QScrollBar:vertical { background: transparent; width: 8px; margin: 4px 2px 4px 0; }
QScrollBar::handle:vertical { background: rgba(148, 163, 184, 0.35); border-radius: 3px; min-height: 28px; }
QScrollBar::handle:vertical:hover { background: rgba(148, 163, 184, 0.55); }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }

/* Drop card */
QLabel[styleClass~="tagline"] { color: #94a3b8; font-size: 13px; }
QPushButton[styleClass~="drop-action"] {
  background: rgba(17, 28, 51, 0.9); border: 1px solid #1e293b; border-radius: 14px; text-align: left;
}
QPushButton[styleClass~="drop-action"]:hover { background: #16233f; border: 1px solid #22d3ee; }
QPushButton[styleClass~="drop-action-primary"] {
  border: none; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #22d3ee, stop:1 #a78bfa);
}
QPushButton[styleClass~="drop-action-primary"]:hover {
  border: none; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #4fe0f4, stop:1 #bba5fc);
}
QLabel[styleClass~="drop-action-title"] { font-size: 15px; font-weight: bold; color: #f1f5f9; }
QLabel[styleClass~="drop-action-sub"] { font-size: 12px; color: #94a3b8; }
QLabel[styleClass~="on-gradient"] { color: #0b1220; }

/* Recording */
QLabel[styleClass~="rec-title"] { font-size: 15px; font-weight: bold; }
QWidget[styleClass~="rec-dot"] { background: #f43f5e; border-radius: 5px; }
QWidget[styleClass~="dim"] { background: rgba(244, 63, 94, 0.25); }

/* Popup cards */
QLabel[styleClass~="card-kind"] { color: #94a3b8; font-size: 10px; font-weight: bold; }
QLabel[styleClass~="card-title"] { font-size: 14px; font-weight: bold; color: #f1f5f9; }
QLabel[styleClass~="card-row"] { font-size: 12px; }
QLabel[styleClass~="card-file"] { font-size: 11px; color: rgba(226, 232, 240, 0.65); }
QPushButton[styleClass~="card-link"] { font-size: 11px; background: transparent; border: none; }

/* Library cards */
QLabel[styleClass~="card-region"] { font-size: 12px; color: #94a3b8; }
QLabel[styleClass~="card-description"] { font-size: 12px; color: #cbd5e1; }
QLabel[styleClass~="badge"] {
  font-size: 10px; font-weight: bold; color: #cbd5e1; background: rgba(148, 163, 184, 0.16);
  border-radius: 8px; padding: 2px 8px;
}
QLabel[styleClass~="badge-facile"] { color: #4ade80; background: rgba(74, 222, 128, 0.18); }
QLabel[styleClass~="badge-modere"] { color: #facc15; background: rgba(250, 204, 21, 0.18); }
QLabel[styleClass~="badge-difficile"] { color: #fb923c; background: rgba(251, 146, 60, 0.18); }
QLabel[styleClass~="badge-tres-difficile"] { color: #fb7185; background: rgba(251, 113, 133, 0.18); }

/* Update banner */
QLabel[styleClass~="update-title"] { font-size: 14px; font-weight: bold; color: #f1f5f9; }
QLabel[styleClass~="update-versions"] { font-size: 12px; color: #94a3b8; }
QPushButton[styleClass~="update-cta"] {
  color: #0b1220; font-weight: bold; border: none; border-radius: 10px; padding: 7px 14px;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #22d3ee, stop:1 #a78bfa);
}
QPushButton[styleClass~="update-dismiss"] {
  color: #94a3b8; background: transparent; border: none; border-radius: 8px; font-size: 18px;
}
QPushButton[styleClass~="update-dismiss"]:hover { color: #e2e8f0; background: rgba(148, 163, 184, 0.14); }
)CSS");
}

}  // namespace crestova::ui::theme
