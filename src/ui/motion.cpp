/*
 * Keeps one program-wide switch, on by default, behind a getter and setter.
 */
#include "ui/motion.h"

namespace crestova::ui {
namespace {
bool enabled = true;
}

bool animationsEnabled() { return enabled; }

void setAnimationsEnabled(bool on) { enabled = on; }

}  // namespace crestova::ui
