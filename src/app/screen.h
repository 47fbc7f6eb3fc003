#pragma once
// The screen as the controller sees it: one small interface of setters per feature, none of which
// raises an event. Qt-free so the controller runs against fakes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/trip_info_view.h"
namespace crestova {
struct LibraryManifest;
}

namespace crestova::app {

// Display values the screen is built with; sliders, segments and the elevation-profile and
// slope-colouring toggles are set through the Screen right after the build instead.
struct InitialDisplayValues {
  std::string locale = "en";
  bool showWaypoints = true;
  bool showKmMarkers = true;
  bool showSurface = false;
  bool showPhotos = true;
  std::vector<std::string> visiblePoiKinds;
  std::string departure;  // YYYY-MM-DDTHH:MM; kept, not shown
};

// Fills the flag modal when an existing flag is edited.
struct FlagEditRequest {
  std::optional<std::string> existingId;
  std::string title;
  std::string description;
};

// What the flag modal hands to the save handler; title and description are trimmed.
struct FlagSaveRecord {
  std::optional<std::string> existingId;  // none for a new flag
  double lng = 0.0;
  double lat = 0.0;
  std::string title;
  std::string description;
};

// One popup card on the map. Every text is shown as plain text, never as markup.
struct PopupCard {
  struct Link {
    std::string text;
    std::string target;  // handed back to the link handler when activated
  };
  std::string pictogram;  // marker icon id ("poi-hut", ...), or empty
  std::string kindLabel;
  std::string title;              // may be empty (photo card)
  bool hasPhoto = false;          // reserves the photo frame above the rows
  std::vector<std::string> rows;  // 12 px lines
  std::string description;        // plain text with line breaks, or empty
  std::string fileName;           // dimmed last line (photo card), or empty
  std::vector<Link> links;
};

struct WindowSize {
  int width = 0;
  int height = 0;
};

class PlaybackView {
 public:
  virtual ~PlaybackView() = default;
  // Scrub slider at the nearest of its positions (layout::scrubPosition).
  virtual void setProgress(double fraction) = 0;
  // Play button shows pause (true) or play (false), with the matching accessible name.
  virtual void setPlaying(bool playing) = 0;
  // Time display: formatClock(current) " / " formatClock(total).
  virtual void setTime(double currentSeconds, double totalSeconds) = 0;
  // has-file on the root; enables or disables the track-dependent controls.
  virtual void setFileLoaded(bool loaded) = 0;
};

class TrackView {
 public:
  virtual ~TrackView() = default;
  // File-name line of the settings sheet.
  virtual void setFileName(const std::string& name) = 0;
  // Drop card over the map.
  virtual void setDropOverlayVisible(bool visible) = 0;
};

class NoticeView {
 public:
  virtual ~NoticeView() = default;
  // Error toast: a text shows it for 5 s; none hides and empties it at once.
  virtual void showError(const std::optional<std::string>& text) = 0;
  // Status toast with its spinner; none hides it (no timer of its own).
  virtual void setStatus(const std::optional<std::string>& text) = 0;
  // A notice that stays until the user closes it, whatever toasts and loads come after; several stand
  // one under another.
  virtual void showLastingNotice(const std::string& text) = 0;
};

class SettingsView {
 public:
  virtual ~SettingsView() = default;
  // Travel-speed slider position and badge (badge shows the value given, unrounded).
  virtual void setSpeed(double kmh) = 0;
  // Hint line under the travel-speed slider.
  virtual void setDurationHint(const std::string& text) = 0;
  virtual void setPitch(double degrees) = 0;
  virtual void setExaggeration(double factor) = 0;
  // Selected follow-mode button; an unknown code selects none.
  virtual void setFollow(const std::string& mode) = 0;
  // Selected map-style button; an unknown code selects none.
  virtual void setStyle(const std::string& style) = 0;
  // Remembers the departure; no control shows it.
  virtual void setDeparture(const std::string& departure) = 0;
};

class DisplayView {
 public:
  virtual ~DisplayView() = default;
  virtual void setShowElevation(bool on) = 0;
  virtual void setShowGradient(bool on) = 0;
  virtual void setShowWaypoints(bool on) = 0;
  virtual void setShowKmMarkers(bool on) = 0;
  virtual void setShowSurface(bool on) = 0;
  virtual void setShowPhotos(bool on) = 0;
  // The toggle of one of the POI kinds (kPoiKinds).
  virtual void setShowPoiKind(const std::string& kind, bool on) = 0;
};

class WindowView {
 public:
  virtual ~WindowView() = default;
  virtual WindowSize windowSize() const = 0;
  // cinema-mode: toolbars and map controls transparent and unclickable.
  virtual void setCinemaMode(bool on) = 0;
  // cinema-reveal: with cinema-mode, the hidden controls are shown again.
  virtual void setCinemaReveal(bool on) = 0;
};

class RecordingView {
 public:
  virtual ~RecordingView() = default;
  // Disables the record button for the rest of the run with this tooltip.
  virtual void setRecordingUnsupported(const std::string& tooltip) = 0;
  virtual void setRecordingOverlayVisible(bool visible) = 0;
  // stopping on the recording overlay: grey frame, no pulsing.
  virtual void setRecordingStopping(bool stopping) = 0;
  // saved: the video is written; the overlay says so and its button closes it.
  virtual void setRecordingSaved(bool saved) = 0;
  // Recording progress bar, 0 to 1 (shown in whole per cent).
  virtual void setRecordingProgress(double fraction) = 0;
};

// What the video export dialog offers; sizes are frame sizes in pixels.
struct VideoExportOffer {
  std::vector<std::pair<int, int>> sizes;  // width, height
  std::pair<int, int> windowSize;          // the map's size, rounded down to even numbers
  std::vector<int> frameRates;
  std::vector<std::string> formats;  // "webm" (VP9), "mp4" (H.264)
};

struct VideoExportChoice {
  int width = 1280;
  int height = 720;
  int fps = 30;
  std::string format = "webm";
};

struct VideoExportProgress {
  int done = 0;
  int total = 0;
  std::optional<double> secondsLeft;
};

class VideoExportView {
 public:
  virtual ~VideoExportView() = default;
  // The dialog with the choices; its choice reaches onExportVideoStart.
  virtual void openVideoExportDialog(const VideoExportOffer& offer) = 0;
  // The progress dialog with its cancel button; none closes it.
  virtual void setVideoExportProgress(const std::optional<VideoExportProgress>& progress) = 0;
};

class PopupView {
 public:
  virtual ~PopupView() = default;
  // Opens a card pointing at window point (x, y), closing any other; returns its token.
  virtual int showMapPopup(int x, int y, const PopupCard& card) = 0;
  // Moves the open popup's point (the map moved).
  virtual void moveMapPopup(int x, int y) = 0;
  virtual void closeMapPopup() = 0;
  // Puts encoded image bytes into the photo frame of popup `token`; ignored once it has closed.
  virtual void setMapPopupImage(int token, const std::vector<std::uint8_t>& bytes) = 0;
  // Opens the context menu beside window point (x, y) for that map position.
  virtual void showMapContextMenu(int x, int y, double lng, double lat) = 0;
};

class FlagView {
 public:
  virtual ~FlagView() = default;
  // Opens the flag modal for a new flag, or to edit the one in the request.
  virtual void openFlagModal(double lng, double lat, const std::optional<FlagEditRequest>& edit) = 0;
  // Opens the photo picker; chosen images reach onCameraPick.
  virtual void openPhotoPicker() = 0;
};

class LibraryView {
 public:
  virtual ~LibraryView() = default;
  // Opens the library sheet and focuses its search field.
  virtual void openLibrary() = 0;
  virtual void closeLibrary() = 0;
  // true: loading line shown, error line and cards hidden; false: loading hidden, cards shown.
  virtual void showLibraryLoading(bool loading) = 0;
  // A text shows the error line and hides the cards; none hides and empties the error line.
  virtual void showLibraryError(const std::optional<std::string>& text) = 0;
  // Keeps the catalogue and fills the country choice and the cards from it.
  virtual void renderLibrary(std::shared_ptr<const LibraryManifest> manifest) = 0;
};

class OfflineView {
 public:
  virtual ~OfflineView() = default;
  virtual void renderOfflineStatus(const OfflineStatus& status) = 0;
};

class EditorPanels;
class PlaceSearchList;

class EditorView {
 public:
  virtual ~EditorView() = default;
  // editor-active on the root: main toolbar hidden, profile bar shown.
  virtual void setEditorActive(bool active) = 0;
};

class UpdateView {
 public:
  virtual ~UpdateView() = default;
  // Shows the banner offering version `latest` over `current`; never more than one.
  virtual void showUpdateBanner(const std::string& current, const std::string& latest) = 0;
};

// The whole screen; each of the controller's units is handed only the views it needs.
class Screen : public PlaybackView,
               public TrackView,
               public NoticeView,
               public SettingsView,
               public DisplayView,
               public WindowView,
               public RecordingView,
               public VideoExportView,
               public PopupView,
               public FlagView,
               public LibraryView,
               public EditorView,
               public UpdateView,
               public OfflineView {
 public:
  // The trip info sheet's boxes; none where the screen has no such sheet.
  virtual TripInfoView* tripInfo() { return nullptr; }
  // The route editor's controls and its place-search list; none where the screen has no editor.
  virtual EditorPanels* editorPanels() { return nullptr; }
  virtual PlaceSearchList* placeSearchList() { return nullptr; }
};

}  // namespace crestova::app
