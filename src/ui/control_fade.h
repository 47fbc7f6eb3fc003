#pragma once
// Fading a control out and back in (cinema mode): its opacity eases over 0.45 s, and while faded out
// pointer input passes through it to what lies beneath (the map).

class QWidget;

namespace crestova::ui {

inline constexpr int kControlFadeMs = 450;

void fadeControl(QWidget* control, bool shown);

// The opacity the control shows now, 1 for one that was never faded.
double controlOpacity(const QWidget* control);

}  // namespace crestova::ui
