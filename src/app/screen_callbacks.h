#pragma once
// The commands the screen reports to the controller. Each is raised only by a user action,
// never when the controller sets a control. An empty entry is simply not called.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace crestova {
struct HikeEntry;  // a catalogue entry of the hike library
}

namespace crestova::app {

struct ScreenCallbacks {
  using Files = std::vector<std::filesystem::path>;

  std::function<void(const std::filesystem::path& file)> onFile;    // a track file (GPX, KML, ...)
  std::function<void(const std::filesystem::path& file)> onBundle;  // a ".csb" project bundle
  std::function<void()> onPlayToggle;
  std::function<void()> onReset;
  std::function<void(double fraction)> onScrub;  // 0 to 1
  std::function<void(double kmh)> onSpeed;       // already rounded to the slider's steps
  std::function<void(double degrees)> onPitch;
  std::function<void(double factor)> onExaggeration;
  std::function<void(const std::string& mode)> onFollow;  // "chase", "topdown", "side"
  std::function<void(const std::string& style)> onStyle;  // "liberty", "bright", "positron", "dark"
  std::function<void()> onRecordStart;
  std::function<void()> onRecordStop;
  std::function<void()> onFit;
  std::function<void()> onOpenLibrary;
  std::function<void(const HikeEntry& hike)> onPickLibraryHike;
  std::function<void(bool on)> onShowElevation;
  std::function<void(bool on)> onShowGradient;
  std::function<void(bool on)> onShowWaypoints;
  std::function<void(bool on)> onShowKmMarkers;
  std::function<void(bool on)> onShowSurface;
  std::function<void(bool on)> onShowPhotos;
  std::function<void(const std::string& kind, bool on)> onShowPoiKind;  // "hut", "shelter", ...
  std::function<void(const std::string& code)> onLocale;
  std::function<void(const Files& images)> onPhotoFiles;  // images dropped on the map
  std::function<void(const Files& images)> onCameraPick;  // images chosen in the photo picker
  std::function<void()> onWeatherRefresh;
  std::function<void()> onPrepareOffline;
  std::function<void()> onClearOffline;
  std::function<void()> onShare;
  std::function<void()> onExportGpx;
  std::function<void(double lng, double lat)> onAddFlag;
  std::function<void(double lng, double lat)> onAddPhotoAt;
  std::function<void()> onEditorEnter;
  std::function<void(const std::string& departure)> onDepartureChange;  // no control sends it
  std::function<void()> onEditorSave;
  std::function<void()> onEditorCancel;
  std::function<void()> onEditorUndo;
  std::function<void()> onEditorRedo;
  std::function<void()> onEditorClear;
  std::function<void(const std::string& profile)> onEditorProfileChange;
  std::function<void()> onEditorDownload;
  std::function<void(const std::string& waypointId, const std::string& name, const std::string& description)>
      onEditorWaypointSave;
  std::function<void(const std::string& waypointId)> onEditorWaypointDelete;
  std::function<void(double lng, double lat)> onEditorSearchSelect;
  std::function<void()> onEditorCloseLoop;
};

}  // namespace crestova::app
