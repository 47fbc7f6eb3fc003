#pragma once
// What the screen reports, one small interface per feature. Each event is raised only by a user
// action, never when the controller sets a control. A feature the application does not offer has
// no handler in ScreenEvents, and the screen hides its controls.

#include <filesystem>
#include <string>
#include <vector>

#include "app/screen.h"

namespace crestova {
struct HikeEntry;  // a catalogue entry of the hike library
}

namespace crestova::app {

using Files = std::vector<std::filesystem::path>;

class PlaybackEvents {
 public:
  virtual ~PlaybackEvents() = default;
  virtual void onPlayToggle() = 0;
  virtual void onReset() = 0;
  virtual void onScrub(double fraction) = 0;  // 0 to 1
  virtual void onFit() = 0;
};

class TrackEvents {
 public:
  virtual ~TrackEvents() = default;
  virtual void onFile(const std::filesystem::path& file) = 0;  // a track file (GPX, KML)
};

class SettingsEvents {
 public:
  virtual ~SettingsEvents() = default;
  virtual void onSpeed(double kmh) = 0;  // already rounded to the slider's steps
  virtual void onPitch(double degrees) = 0;
  virtual void onExaggeration(double factor) = 0;
  virtual void onFollow(const std::string& mode) = 0;  // "chase", "topdown", "side"
  virtual void onStyle(const std::string& style) = 0;  // "liberty", "bright", "positron", "dark"
  virtual void onLocale(const std::string& code) = 0;
  virtual void onDepartureChange(const std::string& departure) = 0;  // YYYY-MM-DDTHH:MM
};

class DisplayEvents {
 public:
  virtual ~DisplayEvents() = default;
  virtual void onShowElevation(bool on) = 0;
  virtual void onShowGradient(bool on) = 0;
  virtual void onShowWaypoints(bool on) = 0;
};

class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // After every change of the window size.
  virtual void onWindowResize(const WindowSize& size) = 0;
};

// What the window itself goes through, as the platform tells the wiring.
class WindowStateEvents {
 public:
  virtual ~WindowStateEvents() = default;
  // Hidden or minimised, and closing: the settings and the progress are saved now.
  virtual void onWindowHidden() = 0;
  virtual void onWindowClosing() = 0;
  // Fullscreen entered or left, by the application or by other means.
  virtual void onFullScreenChanged(bool fullScreen) = 0;
  // A click anywhere on the map (cinema mode shows its controls for a while).
  virtual void onMapClicked() = 0;
};

class MarkerEvents {
 public:
  virtual ~MarkerEvents() = default;
  virtual void onShowKmMarkers(bool on) = 0;
};

class PhotoEvents {
 public:
  virtual ~PhotoEvents() = default;
  virtual void onShowPhotos(bool on) = 0;
  virtual void onPhotoFiles(const Files& images) = 0;  // images dropped on the map
  virtual void onCameraPick(const Files& images) = 0;  // images chosen in the photo picker
  virtual void onAddPhotoAt(double lng, double lat) = 0;
};

class FlagEvents {
 public:
  virtual ~FlagEvents() = default;
  // A secondary click or long press on the map, in window pixels.
  virtual void onMapContextRequest(int x, int y) = 0;
  virtual void onAddFlag(double lng, double lat) = 0;
  virtual void onFlagSave(const FlagSaveRecord& flag) = 0;
  virtual void onFlagDelete(const std::string& id) = 0;
};

class PopupEvents {
 public:
  virtual ~PopupEvents() = default;
  virtual void onMapPopupLink(const std::string& target) = 0;
  // After the screen has closed its sheets and modals.
  virtual void onEscapeKey() = 0;
};

// Points of interest, road surfaces, the forecast and the trip info sheet.
class OutsideDataEvents {
 public:
  virtual ~OutsideDataEvents() = default;
  virtual void onShowSurface(bool on) = 0;
  virtual void onShowPoiKind(const std::string& kind, bool on) = 0;  // "hut", "shelter", ...
  virtual void onWeatherRefresh() = 0;
};

class BundleEvents {
 public:
  virtual ~BundleEvents() = default;
  virtual void onBundle(const std::filesystem::path& file) = 0;  // a ".csb" project bundle
  virtual void onShare() = 0;
  virtual void onExportGpx() = 0;
};

class EditorEvents {
 public:
  virtual ~EditorEvents() = default;
  virtual void onEditorEnter() = 0;
  virtual void onEditorSave() = 0;
  virtual void onEditorCancel() = 0;
  virtual void onEditorUndo() = 0;
  virtual void onEditorRedo() = 0;
  virtual void onEditorClear() = 0;
  virtual void onEditorProfileChange(const std::string& profile) = 0;
  virtual void onEditorDownload() = 0;
  virtual void onEditorWaypointSave(const std::string& waypointId, const std::string& name,
                                    const std::string& description) = 0;
  virtual void onEditorWaypointDelete(const std::string& waypointId) = 0;
  virtual void onEditorSearchSelect(double lng, double lat) = 0;
  virtual void onEditorCloseLoop() = 0;
  // Route again the segments whose routing failed.
  virtual void onEditorRetry() = 0;
};

// The editor's place-search field.
class PlaceSearchEvents {
 public:
  virtual ~PlaceSearchEvents() = default;
  virtual void onPlaceSearchText(const std::string& text) = 0;  // every change of the field
  virtual void onPlaceSearchReset() = 0;                        // Escape: nothing pending or shown
};

class RecordingEvents {
 public:
  virtual ~RecordingEvents() = default;
  virtual void onRecordStart() = 0;
  virtual void onRecordStop() = 0;
  virtual void onCinemaKey() = 0;  // "f", not while typing in a text field
};

class VideoExportEvents {
 public:
  virtual ~VideoExportEvents() = default;
  virtual void onExportVideo() = 0;  // the menu's "Export video…"
  virtual void onExportVideoStart(const VideoExportChoice& choice) = 0;
  virtual void onExportVideoCancel() = 0;
};

class LibraryEvents {
 public:
  virtual ~LibraryEvents() = default;
  virtual void onOpenLibrary() = 0;
  virtual void onPickLibraryHike(const HikeEntry& hike) = 0;
};

class OfflineEvents {
 public:
  virtual ~OfflineEvents() = default;
  virtual void onPrepareOffline() = 0;
  virtual void onClearOffline() = 0;
  virtual void onCancelOffline() = 0;  // the running preparation stops
};

class UpdateEvents {
 public:
  virtual ~UpdateEvents() = default;
  virtual void onUpdateOpen() = 0;     // the banner's text or its "Get it" button
  virtual void onUpdateDismiss() = 0;  // the banner is already removed
};

// The handlers of every feature; null where the application does not offer the feature.
struct ScreenEvents {
  PlaybackEvents* playback = nullptr;
  TrackEvents* track = nullptr;
  SettingsEvents* settings = nullptr;
  DisplayEvents* display = nullptr;
  WindowEvents* window = nullptr;
  WindowStateEvents* windowState = nullptr;
  MarkerEvents* markers = nullptr;
  PhotoEvents* photos = nullptr;
  FlagEvents* flags = nullptr;
  PopupEvents* popups = nullptr;
  OutsideDataEvents* outsideData = nullptr;
  BundleEvents* bundles = nullptr;
  EditorEvents* editor = nullptr;
  PlaceSearchEvents* placeSearch = nullptr;
  RecordingEvents* recording = nullptr;
  VideoExportEvents* videoExport = nullptr;
  LibraryEvents* library = nullptr;
  OfflineEvents* offline = nullptr;
  UpdateEvents* update = nullptr;
};

}  // namespace crestova::app
