#pragma once
// Interim: replaced by the full layout object.
namespace crestova::layout {
struct ScreenLayoutInput { int width = 0; int height = 0; bool profileShown = false; };
struct ScreenLayout { bool wide = true; double cameraBottomPadding = 0; };
inline ScreenLayout computeScreenLayout(const ScreenLayoutInput& in) {
  ScreenLayout l;
  l.wide = in.width >= 720;
  l.cameraBottomPadding = (l.wide ? 86 : 132) + (in.profileShown ? (l.wide ? 108 : 100) : 0);
  return l;
}
}
