/*
 * Checks both halves of a yes/no question: confirmationDialog turns a ConfirmRequest into the
 * texts and buttons of a dialog, and isConfirmed compares the pressed button's text with the
 * okText of that dialog. An answer therefore has to be read against the dialog it belongs to, not
 * against a fixed word.
 */
#include "host/confirmation.h"

#include <gtest/gtest.h>

namespace crestova::host {
namespace {

using Label = std::optional<std::string>;

ConfirmRequest request(std::string message, Label title = {}, Label ok = {}, Label cancel = {},
                       std::string kind = "info") {
  ConfirmRequest r;
  r.message = std::move(message);
  r.title = std::move(title);
  r.okLabel = std::move(ok);
  r.cancelLabel = std::move(cancel);
  r.kind = std::move(kind);
  return r;
}

TEST(ConfirmationDialog, WithoutLabelsUsesThePresetPair) {
  const MessageDialog d = confirmationDialog(request("Clear the route?", "Editor", {}, {}, "warning"));
  EXPECT_EQ(d.buttons, DialogButtons::OkCancel);
  EXPECT_EQ(d.okText, "Ok");
  EXPECT_EQ(d.cancelText, "Cancel");
  EXPECT_EQ(d.message, "Clear the route?");
  EXPECT_EQ(d.title, "Editor");
  EXPECT_EQ(d.kind, "warning");
}

TEST(ConfirmationDialog, AnyLabelMakesTheButtonsCustom) {
  const struct {
    std::optional<std::string> ok, cancel;
    const char* okText;
    const char* cancelText;
  } cases[] = {
      {"Delete", "Keep", "Delete", "Keep"},
      {"Delete", std::nullopt, "Delete", "Cancel"},
      {std::nullopt, "Keep", "Ok", "Keep"},
  };
  // One label is enough to make the buttons custom; the other side keeps its preset text, so
  // "Keep" alone is paired with "Ok".
  for (const auto& c : cases) {
    const MessageDialog d = confirmationDialog(request("m", {}, c.ok, c.cancel));
    EXPECT_EQ(d.buttons, DialogButtons::OkCancelCustom);
    EXPECT_EQ(d.okText, c.okText);
    EXPECT_EQ(d.cancelText, c.cancelText);
  }
}

TEST(ConfirmationAnswer, IsTrueExactlyForTheOkText) {
  const MessageDialog preset = confirmationDialog(request("m"));
  const MessageDialog custom = confirmationDialog(request("m", {}, "Download", "Later"));
  const struct {
    // Held by reference, so preset and custom must outlive the table.
    const MessageDialog& dialog;
    std::optional<std::string_view> pressed;
    bool confirmed;
  } cases[] = {
      {preset, "Ok", true},          {preset, "Cancel", false}, {preset, "OK", false},
      {preset, std::nullopt, false}, {preset, "", false},       {custom, "Download", true},
      {custom, "Later", false},      {custom, "Ok", false},     {custom, std::nullopt, false},
  };
  // The match is exact: "OK" is not "Ok", the dialog labelled "Download" refuses "Ok", and a
  // missing answer counts as no.
  for (const auto& c : cases) {
    EXPECT_EQ(isConfirmed(c.dialog, c.pressed), c.confirmed)
        << c.dialog.okText << " / " << c.pressed.value_or("<none>");
  }
}

}  // namespace
}  // namespace crestova::host
