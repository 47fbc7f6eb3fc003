#pragma once
// How long the screen's message lines stay: the error toast hides itself, a status line the
// controller shows for a moment is cleared after its time.

namespace crestova::layout {

inline constexpr int kErrorToastMs = 5000;
// A summary or a confirmation in the status toast (photos added, bundle exported or imported).
inline constexpr int kStatusClearMs = 2500;
// The route editor's word that the routing service could not be reached.
inline constexpr int kRoutingStatusClearMs = 3000;

}  // namespace crestova::layout
