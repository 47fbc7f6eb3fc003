#pragma once
// The screen's role views as the units hold them. The screen is built during startup, after the
// units, so each role is a slot bound then; a unit is handed only the slots of the roles it uses.

#include "app/screen.h"

namespace crestova::app {

template <typename View>
class ScreenRole {
 public:
  void bind(View* view) { view_ = view; }
  explicit operator bool() const { return view_ != nullptr; }
  View* operator->() const { return view_; }
  View& operator*() const { return *view_; }
  View* get() const { return view_; }

 private:
  View* view_ = nullptr;
};

struct ScreenRoles {
  ScreenRole<PlaybackView> playback;
  ScreenRole<TrackView> track;
  ScreenRole<NoticeView> notice;
  ScreenRole<SettingsView> settings;
  ScreenRole<DisplayView> display;
  ScreenRole<WindowView> window;
  ScreenRole<RecordingView> recording;
  ScreenRole<VideoExportView> videoExport;
  ScreenRole<PopupView> popups;
  ScreenRole<FlagView> flags;
  ScreenRole<LibraryView> library;
  ScreenRole<EditorView> editor;
  ScreenRole<UpdateView> update;
  ScreenRole<OfflineView> offline;
  ScreenRole<TripInfoView> tripInfo;
  ScreenRole<EditorPanels> editorPanels;
  ScreenRole<PlaceSearchList> placeSearchList;

  void bind(Screen& screen) {
    playback.bind(&screen);
    track.bind(&screen);
    notice.bind(&screen);
    settings.bind(&screen);
    display.bind(&screen);
    window.bind(&screen);
    recording.bind(&screen);
    videoExport.bind(&screen);
    popups.bind(&screen);
    flags.bind(&screen);
    library.bind(&screen);
    editor.bind(&screen);
    update.bind(&screen);
    offline.bind(&screen);
    tripInfo.bind(screen.tripInfo());
    editorPanels.bind(screen.editorPanels());
    placeSearchList.bind(screen.placeSearchList());
  }
};

}  // namespace crestova::app
