/*
 * Turns a confirmation request into the dialog to show, and reads the answer by comparing the
 * pressed label with that dialog's okText.
 */
#include "host/confirmation.h"

namespace crestova::host {

MessageDialog confirmationDialog(const ConfirmRequest& request) {
  MessageDialog dialog;
  dialog.message = request.message;
  dialog.title = request.title.value_or("");
  dialog.kind = request.kind;
  // One label is enough for custom buttons: okLabel "Delete" alone gives "Delete" and "Cancel".
  if (request.okLabel || request.cancelLabel) {
    dialog.buttons = DialogButtons::OkCancelCustom;
    dialog.okText = request.okLabel.value_or("Ok");
    dialog.cancelText = request.cancelLabel.value_or("Cancel");
  } else {
    dialog.buttons = DialogButtons::OkCancel;
    dialog.okText = "Ok";
    dialog.cancelText = "Cancel";
  }
  return dialog;
}

bool isConfirmed(const MessageDialog& dialog, std::optional<std::string_view> pressedLabel) {
  return pressedLabel && *pressedLabel == dialog.okText;
}

}  // namespace crestova::host
