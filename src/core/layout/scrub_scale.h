#pragma once
// The scrub slider's resolution: playback progress 0..1 as whole slider positions and back.

namespace crestova::layout {

inline constexpr int kScrubSteps = 1000;

// The nearest position for a progress; progress outside 0..1 is clamped.
int scrubPosition(double fraction);
double scrubFraction(int position);

}  // namespace crestova::layout
