#pragma once
// Confirmation through the host's message dialog: which buttons it shows and how its answer reads.

#include <optional>
#include <string>
#include <string_view>

namespace crestova::host {

// What the application asks.
struct ConfirmRequest {
  std::string message;
  std::optional<std::string> title;
  std::optional<std::string> okLabel;
  std::optional<std::string> cancelLabel;
  std::string kind = "info";  // "info", "warning" or "error"
};

enum class DialogButtons {
  OkCancel,        // preset, labels "Ok" and "Cancel"
  YesNo,           // preset, labels "Yes" and "No"
  OkCancelCustom,  // okText and cancelText
};

// What the host shows. The dialog answers with the label of the button pressed.
struct MessageDialog {
  std::string message;
  std::string title;
  std::string kind;
  DialogButtons buttons = DialogButtons::OkCancel;
  std::string okText;      // the affirmative label, also for the presets
  std::string cancelText;  // the negative label, also for the presets

  friend bool operator==(const MessageDialog&, const MessageDialog&) = default;
};

// Custom buttons when either label is given (a missing one reads "Ok" or "Cancel"), else the preset pair.
MessageDialog confirmationDialog(const ConfirmRequest& request);

// True exactly when the label pressed is the dialog's OK text; no label (dialog dismissed) is false.
bool isConfirmed(const MessageDialog& dialog, std::optional<std::string_view> pressedLabel);

}  // namespace crestova::host
