#pragma once
// The native services the application asks of its host: haptic feedback, opening a link in the
// user's browser, and a confirmation dialog. Each native part can be replaced (tests, other platforms).

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/confirmation.h"
#include "host/haptics.h"

namespace crestova {

class DesktopHost {
 public:
  using HapticPerformer = std::function<void(host::HapticPattern)>;
  using LinkOpener = std::function<void(const QUrl&)>;
  // Answers the label of the button pressed, or nothing when the dialog was dismissed otherwise.
  using DialogAnswer = std::function<void(std::optional<std::string> pressedLabel)>;
  using DialogPresenter = std::function<void(const host::MessageDialog&, DialogAnswer)>;

  // window: the parent of the dialogs. Linux has no haptic performer; links open through
  // QDesktopServices; dialogs are QMessageBoxes.
  explicit DesktopHost(QWidget* window = nullptr);
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  void setHapticPerformer(HapticPerformer performer) { haptics_ = std::move(performer); }
  void setLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }
  void setDialogPresenter(DialogPresenter presenter) { presenter_ = std::move(presenter); }

  // Plays the pattern of the intensity when there is a performer; otherwise nothing happens.
  void triggerHaptic(std::string_view intensity);
  // Opens absolute http and https addresses; any other text is ignored.
  void openExternal(std::string_view url);
  // Asks through the dialog; `answer` runs once, with true exactly when the OK button was pressed.
  void confirm(const host::ConfirmRequest& request, std::function<void(bool)> answer);

  // The address openExternal would open, or nothing.
  static std::optional<QUrl> externalLink(std::string_view url);
  // The native dialog: a window-modal QMessageBox with the message as plain text.
  static void showMessageBox(QWidget* parent, const host::MessageDialog& dialog, DialogAnswer answer);

 private:
  QPointer<QWidget> window_;
  HapticPerformer haptics_;
  LinkOpener opener_;
  DialogPresenter presenter_;
};

}  // namespace crestova
