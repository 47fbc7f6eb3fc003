#pragma once
// Whether sheets and toasts animate; widget tests and screenshots switch it off to see end states.

namespace crestova::ui {

bool animationsEnabled();
void setAnimationsEnabled(bool enabled);

}  // namespace crestova::ui
