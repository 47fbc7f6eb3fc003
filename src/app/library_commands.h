#pragma once
// The hike library's flows: opening the sheet (reading the catalogue until one read succeeds) and
// loading a picked hike as the current track. Failures stay in the sheet, never in the error toast.

#include <memory>

#include "app/lifetime.h"
#include "app/screen_events.h"
#include "app/screen_roles.h"

namespace crestova {
class HikeLibrary;
}

namespace crestova::app {

class TrackSession;

class LibraryCommands : public LibraryEvents {
 public:
  // library outlives this unit.
  LibraryCommands(const ScreenRole<LibraryView>& libraryView, const ScreenRole<NoticeView>& noticeView,
                  TrackSession& tracks, HikeLibrary& library);
  ~LibraryCommands() override;

  void onOpenLibrary() override;
  void onPickLibraryHike(const HikeEntry& hike) override;

 private:
  const ScreenRole<LibraryView>& libraryView_;
  const ScreenRole<NoticeView>& noticeView_;
  TrackSession& tracks_;
  HikeLibrary& library_;
  bool catalogueShown_ = false;
  // Answers that arrive after this unit has gone are dropped.
  Lifetime lifetime_;
};

}  // namespace crestova::app
